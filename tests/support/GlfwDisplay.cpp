#include "support/GlfwDisplay.h"

#include <GLFW/glfw3.h>

// Last: Xlib's short macros (None, Bool, Status) would clash with the game's names.
#include <X11/Xlib.h>

// GLFW's X11 accessor (declared here: the native header also wants the XRandR headers).
extern "C" Display* glfwGetX11Display(void);

namespace zttest {

void LeaveOtherDisplay(const std::string& name)
{
    // While GLFW is down the accessor returns null and reports "not initialized": no test's
    // error callback should count that.
    const GLFWerrorfun previous = glfwSetErrorCallback(nullptr);
    Display* display = glfwGetX11Display();
    glfwSetErrorCallback(previous);
    if (display != nullptr && name != DisplayString(display))
        glfwTerminate();
}

}  // namespace zttest

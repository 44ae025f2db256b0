#pragma once
#include <string>

namespace zttest {

// Ends GLFW when it is up on a display other than `name`, so that the next glfwInit opens `name`:
// GLFW keeps the display it was started on, and an earlier test's window leaves it up for the
// rest of the process (see GLTestContext). No window of GLFW's may be open.
void LeaveOtherDisplay(const std::string& name);

}  // namespace zttest

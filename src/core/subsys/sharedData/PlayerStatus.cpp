// PlayerStatus: "playerSettings.ini" in and out, and the "Player Control Values" window.
#include "core/subsys/sharedData/PlayerStatus.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/gui/Gui.h"
#include "core/serialization/Params.h"
#include "core/serialization/SettingsChecks.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// The window's fields take any number, and so does the file, but for what breaks the game.
// The speeds, either way: beyond ten times the stock ones a frame's walk or jump leaves every
// room behind, and far beyond them the player's position stops being a finite number.
constexpr NumberRange kSpeedLimits{-5000.0, 5000.0};
// The physics world takes a dynamic body only with a mass above 2^-23. It pushes a body out of a
// wall with at most 1e10 in one step: a player far heavier than 1e6 walking at the top speed
// outweighs that and walks through the hub's buildings (1e8 leaves the hub), and from about
// 3.5e36 the body's weight (its mass times its gravity of 98) is beyond what a float holds, its
// position stops being a number and the hub is drawn as an empty grey screen. At 1e6 the player
// stands, walks, jumps and is stopped by walls as at the stock 50.
const NumberRange kMassLimits{std::nextafter(std::ldexp(1.0f, -23), 1.0f), 1e6};

}  // namespace

PlayerStatus::PlayerStatus(std::string fileName) : m_fileName(std::move(fileName)) {}

void PlayerStatus::SetFileDefaults()
{
    const PlayerStatus defaults;
    m_playerMoveSpeed = defaults.m_playerMoveSpeed;
    m_playerJumpSpeed = defaults.m_playerJumpSpeed;
    m_playerRunMultiplier = defaults.m_playerRunMultiplier;
    m_staminaDrainFactor = defaults.m_staminaDrainFactor;
    m_maxStamina = defaults.m_maxStamina;
    m_staminaRecoveryRate = defaults.m_staminaRecoveryRate;
    m_staminaCostPerAttack = defaults.m_staminaCostPerAttack;
    m_staminaCostPerParry = defaults.m_staminaCostPerParry;
    m_staminaCostPerBlock = defaults.m_staminaCostPerBlock;
    m_shieldDurability = defaults.m_shieldDurability;
    m_shieldDurabilityLoss = defaults.m_shieldDurabilityLoss;
    m_recoilFactor = defaults.m_recoilFactor;
    m_playerMass = defaults.m_playerMass;
}

void PlayerStatus::ReadFrom(const Params& params, const ParamsReading& reading)
{
    CheckedSettings file(m_fileName, params, reading, m_refused);
    file.Float("m_playerMoveSpeed", m_playerMoveSpeed, NumberRule{kSpeedLimits});
    // The game always starts with the stock stamina limit and recovery, whatever the file says:
    // a run's stamina boosts raise these two in place and a Restart sets them anew, so they are
    // the run's, never the player's. Another number is said, and the file keeps what it holds for
    // them as written: the save never writes a run's values there.
    file.Fixed("m_maxStamina", m_maxStamina, kStockMaxStamina);
    file.Float("m_playerJumpSpeed", m_playerJumpSpeed, NumberRule{kSpeedLimits});
    file.Float("m_playerRunMultiplier", m_playerRunMultiplier);
    file.Float("m_staminaDrainFactor", m_staminaDrainFactor);
    file.Fixed("m_staminaRecoveryRate", m_staminaRecoveryRate, kStockStaminaRecoveryRate);
    file.Float("m_staminaCostPerAttack", m_staminaCostPerAttack);
    file.Float("m_staminaCostPerParry", m_staminaCostPerParry);
    file.Float("m_staminaCostPerBlock", m_staminaCostPerBlock);
    file.Float("m_shieldDurability", m_shieldDurability);
    file.Float("m_shieldDurabilityLoss", m_shieldDurabilityLoss);
    file.Float("m_recoilFactor", m_recoilFactor);
    file.Float("m_playerMass", m_playerMass, NumberRule{kMassLimits});
    file.SayUnknownEntries();
}

void PlayerStatus::AddWindowWidgets(int window)
{
    // Edits take effect at once: the game's systems read these fields every frame. The mass is
    // read only when the player's body is made at start-up, so its edit shows from the next start.
    // The stamina limit and recovery are the run's own (boosts raise them, a Restart sets them
    // anew): their edits last this run only, and Save Settings keeps the file's entries of these
    // two as they are. The panel says so under its button, where the one who saves looks.
    Gui& gui = Gui::Instance();
    gui.AddInputFloat(window, "Player Move Speed", &m_playerMoveSpeed);
    gui.AddInputFloat(window, "Player Jump Speed", &m_playerJumpSpeed);
    gui.AddInputFloat(window, "Player Run Multi", &m_playerRunMultiplier);
    gui.AddInputFloat(window, "Player Stamina Drain", &m_staminaDrainFactor);
    gui.AddInputFloat(window, "Player Stamina Recovery Rate", &m_staminaRecoveryRate);
    gui.AddInputFloat(window, "Player Stamina Cost Per Attack", &m_staminaCostPerAttack);
    gui.AddInputFloat(window, "Player Stamina Cost Per Parry", &m_staminaCostPerParry);
    gui.AddInputFloat(window, "Player Stamina Cost Per Block", &m_staminaCostPerBlock);
    gui.AddInputFloat(window, "Player Shield Durability", &m_shieldDurability);
    gui.AddInputFloat(window, "Player Shield Durability Loss", &m_shieldDurabilityLoss);
    gui.AddInputFloat(window, "Player Max Stamina", &m_maxStamina);
    gui.AddInputFloat(window, "Player Recoil Factor", &m_recoilFactor);
    gui.AddInputFloat(window, "Player Mass", &m_playerMass);
    gui.AddCheckbox(window, "Player invulnerable status", &m_invulnerable);
    gui.AddButton(window, "Save Settings", [this] { SaveSettings(); });
    gui.AddText(window, "Max Stamina and Stamina Recovery Rate change this run only:");
    gui.AddText(window, "Save Settings keeps the file's values of these two as they are.");
}

void PlayerStatus::Load()
{
    const int window = Gui::Instance().CreateWindow("Player Control Values", true, 580.0f, 350.0f);

    SetFileDefaults();
    m_keepUnreadableFile = false;
    m_refused.Clear();

    Params params;
    ParamsReading reading;
    if (!params.LoadFromFile(m_fileName.c_str(), reading)) {
        // Missing or blank: the defaults, and the file is written at exit. There but unreadable
        // (a folder, no permission, not JSON, a link that leads nowhere): named, and never
        // overwritten.
        std::string why;
        m_keepUnreadableFile = FileThatDidNotLoadMayHoldValues(m_fileName, reading.openError, reading.blank, why);
        if (m_keepUnreadableFile) {
            std::printf("%s could not be read (%s): using the default player settings, the file "
                        "is left unchanged\n",
                        BareOrQuotedPath(m_fileName).c_str(),
                        reading.openError != 0 ? why.c_str() : reading.fileProblems.at(0).c_str());
            std::fflush(stdout);
        }
    } else {
        for (const std::string& problem : reading.fileProblems)
            std::printf("%s: %s\n", BareOrQuotedPath(m_fileName).c_str(), problem.c_str());
        std::fflush(stdout);
        ReadFrom(params, reading);
    }
    AddWindowWidgets(window);
}

void PlayerStatus::Save()
{
    if (m_keepUnreadableFile) {
        std::printf("%s was not rewritten: it could not be read at start-up\n",
                    BareOrQuotedPath(m_fileName).c_str());
        std::fflush(stdout);
        return;
    }
    WriteFile();
}

void PlayerStatus::SaveSettings()
{
    if (WriteFile())
        m_keepUnreadableFile = false;
}

bool PlayerStatus::WriteFile() const
{
    Params params;
    params.SetFloat("m_playerMoveSpeed", m_playerMoveSpeed);
    params.SetFloat("m_playerJumpSpeed", m_playerJumpSpeed);
    params.SetFloat("m_playerRunMultiplier", m_playerRunMultiplier);
    params.SetFloat("m_staminaDrainFactor", m_staminaDrainFactor);
    // The run's own stamina values (raised by boosts, set anew by a Restart) are never the
    // player's: the file keeps its own entries of these two, and one without them gets the values
    // every run starts with, which the next start reads without a word.
    params.SetFloat("m_staminaRecoveryRate", kStockStaminaRecoveryRate);
    params.SetFloat("m_staminaCostPerAttack", m_staminaCostPerAttack);
    params.SetFloat("m_staminaCostPerParry", m_staminaCostPerParry);
    params.SetFloat("m_staminaCostPerBlock", m_staminaCostPerBlock);
    params.SetFloat("m_shieldDurability", m_shieldDurability);
    params.SetFloat("m_shieldDurabilityLoss", m_shieldDurabilityLoss);
    params.SetFloat("m_maxStamina", kStockMaxStamina);
    params.SetFloat("m_recoilFactor", m_recoilFactor);
    params.SetFloat("m_playerMass", m_playerMass);
    // A value refused at start-up goes back as the player wrote it, unless it was edited since;
    // the stamina entries go back as written always.
    return params.SaveToFile(m_fileName.c_str(), &m_refused);
}

}  // namespace ztengine

// velbrisk-tool: the game's command-line companion. Each subcommand is added
// from its own files; this front only parses the arguments and returns the
// chosen subcommand's exit status (2 for bad arguments).

#include <CLI/CLI.hpp>

#include "tools/velbrisk-tool/check_command.h"
#include "tools/velbrisk-tool/mesh_command.h"
#if !VELBRISK_HEADLESS
#include "tools/velbrisk-tool/plan_command.h"
#endif
#include "tools/velbrisk-tool/replay_command.h"
#include "tools/velbrisk-tool/subcommand.h"
#include "tools/velbrisk-tool/trial_command.h"

namespace {

constexpr AddSubcommand kSubcommands[] = {
    addMeshCommand,
    addReplayCommand,
    addCheckCommand,
#if !VELBRISK_HEADLESS
    addPlanCommand,
#endif
    addTrialCommand,
    addVerifyCommand,
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App tool{"Velbrisk command-line tool", "velbrisk-tool"};
    tool.set_version_flag("--version", std::string("velbrisk-tool ") + VELBRISK_VERSION);
    tool.require_subcommand(1);
    int exitStatus = 0;
    for (AddSubcommand add : kSubcommands) add(tool, exitStatus);
    try {
        tool.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return tool.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return tool.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return tool.exit(e);
    } catch (const CLI::ParseError& e) {
        tool.exit(e);
        return 2;
    }
    return exitStatus;
}

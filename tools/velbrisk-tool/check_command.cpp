/*
 * Adds the "check" subcommand: parsing fills a CheckOptions, and the callback then runs the map
 * check, prints its findings and stores the exit status for the caller.
 */
#include "tools/velbrisk-tool/check_command.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "tools/velbrisk-tool/data_folder_scope.h"
#include "tools/velbrisk-tool/map_check.h"

namespace {

struct CheckOptions {
    std::string data;
    bool dump = false;
};

int runCheck(const CheckOptions& options) {
    // The folder must be accepted before checkMap runs. Failure here returns 2, which keeps a bad
    // folder apart from a map with problems (1).
    DataFolderScope folder(options.data);
    if (!folder.ok()) {
        std::fprintf(stderr, "check: %s\n", folder.error().c_str());
        return 2;
    }
    const MapCheck check = checkMap(true);
    // With --dump the JSON alone goes to standard output, so it can be piped;
    // the problem lines then go to standard error.
    std::FILE* lines = options.dump ? stderr : stdout;
    for (const MapProblem& p : check.problems)
        std::fprintf(lines, "%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
    if (options.dump) std::cout << mapDumpJson(check).dump(2) << '\n';
    return check.problems.empty() ? 0 : 1;
}

}  // namespace

void addCheckCommand(CLI::App& tool, int& exitStatus) {
    // The callback runs after this function has returned, so it shares ownership of the options.
    // exitStatus is held by reference and must outlive the parse.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* cmd = tool.add_subcommand(
        "check",
        "Read the city's map files and every mesh and texture they name as the game does; "
        "print each problem as file:line: message (exit status 1 if there is any)");
    cmd->add_option("--data", options->data, "Data folder (holds maps/ and objets/)");
    cmd->add_flag("--dump", options->dump,
                  "Print what was loaded as JSON (problem lines go to standard error)");
    cmd->callback([options, &exitStatus] { exitStatus = runCheck(*options); });
}

/*
 * Turns the command line into a GameCommandLine, with CLI11 doing the splitting, the help text and
 * the error messages. Options are bound to fields of the result, either directly or through a
 * callback that checks the text first. The result starts as a copy of the defaults, and parsing
 * overwrites the fields whose options were given. Outcomes that end the program arrive as
 * exceptions and become an exit status; without one, exitStatus stays empty.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "app/render_scale.h"
#include "app/window_size.h"

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err, const GameCommandLine& defaults) {
    ParsedCommandLine parsed;
    // Copied before anything is parsed, so an option left out keeps this value: with a default
    // volume of 40, no --volume leaves 40 and --volume 70 gives 70.
    parsed.options = defaults;
    // The options below hold references into parsed through this name and write through them
    // during app.parse, so parsed must stay in place until then.
    GameCommandLine& o = parsed.options;
    CLI::App app{"Velbrisk, a small driving game: drive a car through a town, or get out and walk.",
                 "velbrisk"};
    app.set_version_flag("--version", std::string("velbrisk ") + VELBRISK_VERSION);
    app.add_option("--record", o.recordPath,
                   "Write the drive as a replay script (velbrisk-tool replay --script)")
        ->type_name("FILE");
    app.add_option("--telemetry", o.telemetryPath,
                   "Write one CSV row per frame, as velbrisk-tool replay does")
        ->type_name("FILE.csv");
    app.add_option("--data", o.dataFolder,
                   "Play from this data folder (holds maps/ and objets/) instead of the "
                   "installed one")
        ->type_name("DIR");
    app.add_flag("--mute", o.muted, "Start with the sound off (M turns it on and off)");
    app.add_option("--volume", o.volumePercent, "Master volume in percent (default 100)")
        ->check(CLI::Range(0, 100))
        ->type_name("0-100");
    // Throwing from the callback sends a malformed size to the same ParseError handler as CLI11's
    // own refusals, so it too ends with status 2.
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& text) {
               if (!parseWindowSize(text, o.windowWidth, o.windowHeight))
                   throw CLI::ValidationError("--size", "takes WxH, each side 64 to 16384 pixels");
           },
           "The window's size in pixels (default 800x600)")
        ->type_name("WxH");
    app.add_flag("--watch", o.watch,
                 "Reload the city by itself a moment after a map or model file changes (F9 "
                 "reloads it at any time)");
    app.add_flag("--fixed-step", o.fixedStep,
                 "Run the simulation in fixed 1/60 s steps: the same drive then gives the same "
                 "times at any frame rate and on any machine (a recording says so)");
    app.add_option("--trial", o.trialRoute,
                   "Run the time trial of this route (maps/routes/NAME.route), in fixed steps")
        ->type_name("NAME");
    app.add_flag("--fullscreen", o.fullscreen,
                 "Start in borderless fullscreen (F11 or Alt+Enter switches back and forth)");
    app.add_option_function<std::string>(
           "--vsync",
           [&o](const std::string& text) {
               // The match is exact: without this test, a word such as ON would be read as off
               // below.
               if (text != "on" && text != "off")
                   throw CLI::ValidationError("--vsync", "takes on or off");
               o.vsync = text == "on";
           },
           "Wait for the display's refresh at each frame (default on)")
        ->type_name("on|off");
    app.add_option_function<std::string>(
           "--render-scale",
           [&o](const std::string& text) {
               if (!parseRenderScale(text, o.renderScale))
                   throw CLI::ValidationError("--render-scale", "takes a number from 0.25 to 1");
           },
           "Draw the town at this fraction of the window's pixels and stretch it to the window, "
           "for a faster frame on a slow machine (default 1)")
        ->type_name("0.25-1");
    app.add_flag("--controls", o.showControls,
                 "Print the keys and pad bindings in force and the controls file they come "
                 "from, then end");
    app.footer(
        "Keys: arrows drive or walk, Right Ctrl handbrake, F1-F8 and V cameras, P gets out of "
        "the car or back in, Backspace puts a stuck car back on its path, M mutes, F9 reloads "
        "the city, F11 or Alt+Enter fullscreen, F12 screenshot, Tab (or the pad's Start) opens the "
        "menu and pauses, Escape quits. A gamepad drives too. Settings kept from run to run: the "
        "settings file (see the README). Keys of your own: the controls file (see --controls).\n");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        // CLI::Success derives from ParseError, so its handler must stand first; otherwise --help
        // would end with status 2.
        app.exit(e, out, err);
        parsed.exitStatus = 0;
    } catch (const CLI::ParseError& e) {
        // Written first, so that the message exit sends to err follows it on the same line.
        // CLI11's own exit code is dropped in favour of 2.
        err << "velbrisk: ";
        app.exit(e, out, err);
        parsed.exitStatus = 2;
    }
    // When exitStatus is set, the options may be only partly filled, so callers look at the status
    // first.
    return parsed;
}

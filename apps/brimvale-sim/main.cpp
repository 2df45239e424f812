// brimvale-sim: reads one table state and shot as JSON (file argument or stdin), simulates it to rest on
// the standard table and writes the outcome as JSON. Exit status 2 on bad input. Format: docs/sim.md.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "sim_json.h"

int main(int argc, char** argv) {
    CLI::App app{"Simulates one shot on the standard table (format: docs/sim.md)", "brimvale-sim"};
    std::string path = "-";
    bool pretty = false;
    app.add_option("input", path, "JSON file with the table state and the shot; - or nothing for stdin");
    app.add_flag("--pretty", pretty, "indent the answer");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        // One line, like every other refusal (the argument may hold a line break).
        std::cerr << "brimvale-sim: " << brimvale::sim::escapeForMessage(e.what()) << " (see --help)\n";
        return 2;
    }
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "brimvale-sim: cannot read " << brimvale::sim::escapeForMessage(path) << "\n";
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    const auto parsed = brimvale::sim::parseRequest(text);
    if (const auto* err = std::get_if<brimvale::sim::ParseError>(&parsed)) {
        std::cerr << "brimvale-sim: " << err->message << "\n";
        return 2;
    }
    const auto& req = std::get<brimvale::sim::Request>(parsed);
    const auto result = brimvale::physics::simulateShot(req.balls, req.shot, req.options);
    std::cout << brimvale::sim::writeResult(result, pretty);
    return 0;
}

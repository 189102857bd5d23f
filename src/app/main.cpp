#include "app/CommandLine.h"
#include "app/HeadlessCommands.h"
#include "app/ModelCommands.h"
#include "app/ui/Program.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <iostream>

namespace {
// Every size of the icon built into the program, so the title bar and the
// task bar show it also where it is not installed.
QIcon programIcon() {
    // Each size found in the built-in resources goes into one icon, from which Qt picks the best
    // fit for the place it is shown. If none is found the icon stays empty.
    QIcon icon;
    QDirIterator sizes(":/icons/hicolor", {"vantrel2.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext()) icon.addFile(sizes.next());
    return icon;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    vantrel::CommandLineResult command = vantrel::parseCommandLine(arguments);
    if (!command.exportHorizonPath.empty()) {
        const auto format = command.exportHorizonFormat.empty() ? vantrel::HorizonFormat::Csv
                                                                : *vantrel::formatNamed(command.exportHorizonFormat);
        return vantrel::exportHorizonCommand(vantrel::SettingsStore::defaultFolder(), command.exportHorizonPath,
                                             std::cerr, format);
    }
    if (command.importHorizon) {
        return vantrel::importHorizonCommand(vantrel::SettingsStore::defaultFolder(), *command.importHorizon, std::cout,
                                             std::cerr);
    }
    if (!command.runPointFile.empty()) {
        return vantrel::runCommand(vantrel::SettingsStore::defaultFolder(), command.runPointFile, std::cout, std::cerr,
                                   command.resume);
    }
    if (command.generate) {
        return vantrel::generateCommand(vantrel::SettingsStore::defaultFolder(), *command.generate, std::cerr);
    }
    if (command.analyse) {
        return vantrel::analyseCommand(vantrel::SettingsStore::defaultFolder(), *command.analyse, std::cout, std::cerr);
    }
    if (command.exportTpoint) {
        return vantrel::exportTpointCommand(vantrel::SettingsStore::defaultFolder(), *command.exportTpoint, std::cerr);
    }
    if (command.useModel)
        return vantrel::useModelCommand(vantrel::SettingsStore::defaultFolder(), *command.useModel, std::cout,
                                        std::cerr);
    if (command.predict)
        return vantrel::predictCommand(vantrel::SettingsStore::defaultFolder(), *command.predict, std::cout, std::cerr);
    if (command.checkPointing)
        return vantrel::checkPointingCommand(vantrel::SettingsStore::defaultFolder(), *command.checkPointing, std::cout,
                                             std::cerr);
    if (command.suggest) {
        return vantrel::suggestCommand(vantrel::SettingsStore::defaultFolder(), *command.suggest, std::cerr);
    }
    if (!command.openWindow) {
        std::cout << command.out;
        std::cerr << command.err;
        return command.exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName("vantrel2");  // matches the task bar entry to the menu entry
    vantrel::Program program(vantrel::SettingsStore::defaultFolder());
    program.start();
    return app.exec();
}

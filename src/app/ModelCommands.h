#pragma once
// The pointing model from the command line: the fit's report and the
// TPOINT-style export.
#include "app/CommandLine.h"
#include "model/ModelFile.h"
#include "model/ModelInUse.h"

#include <optional>

#include <ostream>
#include <string>

namespace vantrel {

class SettingsStore;
struct Context;

// The model file used when none is named: the one that the observatory in
// use (store key "backend") records into.
std::string activeModelFile(const std::string& storeFolder);
std::string activeModelFile(const SettingsStore& store);

// Where points without a site take theirs: [Observatory] latitude and
// longitude when set, else the simulator's site when it is the observatory in
// use.
model::SiteFallback siteFallback(const SettingsStore& store);

// --analyse: the report (text or JSON) to `out`; why there is no fit to `err`.
// Returns 0 with a fit, 2 without.
int analyseCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err);

// The data folder of the backend in use: where its model file and the model
// in use are kept.
std::string backendFolder(const SettingsStore& store);

// The pointing model in use for the backend in use; none when none is kept,
// when the backend points with its own (modelInUseRefusal), or, with
// `problem` set, when what is kept cannot be read.
std::optional<model::ModelInUse> modelInUse(const SettingsStore& store, std::string& problem);

// Why the backend in use cannot point with a model of ours; "" when it can.
std::string modelInUseRefusal(const SettingsStore& store);

// Every slew then goes where the model in use of the backend in use (read at
// each slew, so a model put in use or stopped counts at once) lands the
// optics on the target.
void installPointingModel(Context& ctx);

// --use-model [MODELFILE] fits as --analyse does and puts the fit in use;
// --use-model off stops using it. Returns 0 done, 2 with the reason on `err`.
int useModelCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err);

// --predict LIST [--noise S] [--terms L] (the list in request.modelFile):
// each term's predicted sigma, then the pairs the list leaves tied. Returns
// 0, or 2 with the reason on `err`.
int predictCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err);

// --export-tpoint FILE [MODELFILE]. Returns 0 when written, 2 with the reason
// on `err`.
int exportTpointCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& err);

// --suggest K OUTFILE [MODELFILE] [--first N]: the positions written as a
// point list. Returns 0 when written, 2 with the reason on `err`.
int suggestCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& err);

}  // namespace vantrel

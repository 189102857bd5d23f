#pragma once
// Everything the program shares from start-up to exit: the store, the run
// settings and state, the windows' fields and the seams to the outside.
// One instance, owned by main() (or by a test).
#include "devices/ObjectFactory.h"
#include "devices/ObservatoryObjects.h"
#include "platform/Seams.h"
#include "platform/SettingsStore.h"
#include "state/HorizonProfile.h"
#include "state/JournalState.h"
#include "state/LimitsEditorFields.h"
#include "state/MainWindowFields.h"
#include "state/ModelProbe.h"
#include "state/PointListFields.h"
#include "state/PointTable.h"
#include "state/PointingCorrection.h"
#include "state/RunSettings.h"
#include "state/RunState.h"
#include "state/SettingsFields.h"

namespace vantrel {

struct Seams {
    Modal& modal;
    EventPump& events;
    Clipboard& clipboard;
    WindowSystem& windows;
    const Clock& clock;
};

struct Context {
    Context(SettingsStore& store, Seams seams) : store(store), seams(seams), observatory(store) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    SettingsStore& store;
    Seams seams;
    RunSettings settings;
    RunState state;
    MainWindowFields main;
    SettingsFields settingsDialog;
    PointListFields pointList;
    LimitsEditorFields limitsEditor;

    // Makes the automation objects; the objects of the operation in progress.
    ObjectFactory observatory;
    ObservatoryObjects objects;

    PointTable points;
    JournalState journal;
    HorizonProfile limits;
    PointingCorrection pointing;
    ModelProbe modelProbe;
    // The last point file chosen in an open or save dialog.
    std::string lastFilePath;
};

}  // namespace vantrel

#include "app/ui/Program.h"

#include "app/Backends.h"
#include "app/ModelCommands.h"
#include "app/ui/RunOrderDialog.h"
#include "limits/ui/LimitsDialog.h"
#include "model/ui/ModelWindow.h"
#include "points/ui/PointListDialog.h"
#include "settings/ui/SettingsDialog.h"
#include "sky/ui/SkyViewWindow.h"

namespace vantrel {

Program::Program(const std::string& storeFolder, Modal* modal)
    : store_(storeFolder),
      ctx_(store_, Seams{modal ? *modal : qtModal_, events_, clipboard_, windows_, clock_}),
      model_([this] { return activeModelFile(store_); }, [this] { return siteFallback(store_); }),
      logic_(ctx_),
      window_(std::make_unique<MainWindow>(ctx_, logic_)) {
    windows_.add(WindowId::Main, window_.get());
    qtModal_.setMainWindow(window_.get());
    // Made hidden now and kept to exit; the main window's start-up fills it.
    windows_.add(WindowId::Settings, new SettingsDialog(ctx_, window_.get()));
    windows_.addOnDemand(WindowId::PointList, [this] { return new PointListDialog(ctx_, window_.get()); });
    windows_.addOnDemand(WindowId::Limits, [this]() -> QWidget* {
        auto* editor = new LimitsDialog(ctx_, window_.get());
        if (editor->opened()) return editor;
        delete editor;
        return nullptr;
    });
    // The views take the menu's keys, their own close key among them.
    windows_.addOnDemand(WindowId::SkyView, [this] {
        auto* view = new SkyViewWindow(ctx_, model_, window_.get());
        window_->shareShortcuts(view);
        return view;
    });
    windows_.addOnDemand(WindowId::ModelView, [this] {
        auto* view = new ModelWindow(ctx_, model_, window_.get(), windows_.window(WindowId::SkyView));
        window_->shareShortcuts(view);
        return view;
    });
    windows_.addOnDemand(WindowId::RunOrder, [this] { return new RunOrderDialog(store_, window_.get()); });
    addObservatoryBackends(ctx_);
    installPointingModel(ctx_);
    MainWindowFields& f = ctx_.main;
    // A dialog item is live once its window exists.
    f.options_settings.enabled.set(windows_.available(WindowId::Settings));
    f.options_run_order.enabled.set(windows_.available(WindowId::RunOrder));
    f.tools_points.enabled.set(windows_.available(WindowId::PointList));
    f.tools_limits.enabled.set(windows_.available(WindowId::Limits));
    f.view_sky.enabled.set(windows_.available(WindowId::SkyView));
    f.view_model.enabled.set(windows_.available(WindowId::ModelView));
}

Program::~Program() = default;

void Program::start() {
    logic_.startUp();
    window_->show();
}

}  // namespace vantrel

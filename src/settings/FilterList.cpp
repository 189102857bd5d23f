#include "settings/FilterList.h"

#include "config/StoreKeys.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "state/Context.h"

namespace vantrel {

void clearFilters(Context& ctx) {
    ComboField& list = ctx.settingsDialog.filters;
    while (!list.items.get().empty()) {
        ctx.state.errorContext = "Removing items from comboFilters";
        std::vector<std::string> rest(list.items.get().begin() + 1, list.items.get().end());
        list.listIndex.set(-1);
        list.items.set(std::move(rest));
    }
}

void loadFilterList(Context& ctx) {
    std::string& step = ctx.state.errorContext;
    ComboField& list = ctx.settingsDialog.filters;
    try {
        step = "Create CCDSoft camera object.";
        std::unique_ptr<CameraObject> camera = ctx.observatory.createCamera(progids::Camera);
        camera->Connect();
        step = "Getting number of filters.";
        const int count = camera->lNumberFilters();
        step = "Calling clearFilters() function";
        clearFilters(ctx);
        if (count == 0) {
            step = "Adding 'Default' as only filter.";
            list.addItem("Default");
            step = "Setting ListIndex property of comboFilters";
            list.select(0);
        } else {
            for (int i = 0; i < count; ++i) {
                std::string name = camera->szFilterName(static_cast<std::int16_t>(i));
                step = "Adding a filter name to comboFilters: " + name;
                list.addItem(std::move(name));
            }
            step = "Setting ListIndex of comboFilters to default value";
            const std::optional<int> index = toWhole(readResume(ctx, keys::resume::myFilter, "0"));
            if (!index) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
            if (!list.select(*index)) throw AutomationError(errnum::InvalidPropertyValue, "Invalid property value");
        }
        // The camera object goes; it stays connected.
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(
            "Error loading camera filter list. Currently selected filter will be used for exposures.\r\nError #" +
            std::to_string(error.number()) + " - " + error.description() + "\r\nContext: " + step);
        clearFilters(ctx);
        list.addItem("Error");
        list.select(0);
    }
}

}  // namespace vantrel

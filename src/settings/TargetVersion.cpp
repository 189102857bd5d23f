#include "settings/TargetVersion.h"

#include "config/StoreKeys.h"
#include "state/Context.h"

namespace vantrel {

void setTargetVersion(Context& ctx, const std::string& version) {
    ctx.settings.targetVersion = version;
    bool six = version != "5";
    ctx.main.option_Sky6.checked.set(six);
    ctx.settingsDialog.file_versionSky.checked.set(six);
    writeResume(ctx, keys::resume::targetVersion, version);
    ctx.main.skyLabel.set("Vantrel II - TheSky version " + version);
}

}  // namespace vantrel

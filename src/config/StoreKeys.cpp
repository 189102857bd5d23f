#include "config/StoreKeys.h"

#include "state/Context.h"

namespace vantrel {

std::string readResume(const Context& ctx, std::string_view key, std::string_view defaultValue) {
    return ctx.store.get(kApplication, kResume, key, defaultValue);
}

void writeResume(Context& ctx, std::string_view key, std::string_view value) {
    ctx.store.set(kApplication, kResume, key, value);
}

}  // namespace vantrel

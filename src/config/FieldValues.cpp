#include "config/FieldValues.h"

#include "config/Output.h"
#include "platform/NumberText.h"
#include "state/Context.h"

namespace vantrel {

std::string fieldReplacedMessage(const RepairedKey& key, std::string_view text) {
    return "Field \"" + std::string(key.label) + "\" holds \"" + std::string(text) + "\", which cannot be used; " +
           std::string(key.replacement) + " is used instead.";
}

int wholeField(Context& ctx, const TextField& field, const RepairedKey& key) {
    if (auto value = toExactWhole(field.get())) return *value;
    showMessage(ctx, fieldReplacedMessage(key, field.get()));
    return toExactWhole(key.replacement).value_or(0);
}

double realField(Context& ctx, const TextField& field, const RepairedKey& key) {
    if (auto value = toNumber(field.get())) return *value;
    showMessage(ctx, fieldReplacedMessage(key, field.get()));
    return toNumber(key.replacement).value_or(0);
}

}  // namespace vantrel

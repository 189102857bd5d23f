#pragma once
// Reading field-backed values at the moment of use. A field may hold a text
// that does not convert (the settings dialog's Cancel keeps unchecked edits):
// then the key's replacement value is used and the message line says so.
#include "config/StoreKeys.h"
#include "platform/Observable.h"

namespace vantrel {

struct Context;

// The field as a whole number; "2.5" or "abc" give the replacement.
int wholeField(Context& ctx, const TextField& field, const RepairedKey& key);
// The field as a real number; "abc" gives the replacement.
double realField(Context& ctx, const TextField& field, const RepairedKey& key);

// The message shown when a field's text is replaced for one use.
std::string fieldReplacedMessage(const RepairedKey& key, std::string_view text);

}  // namespace vantrel

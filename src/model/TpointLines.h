#pragma once
// The lines of a TPOINT-style file, one at a time: what the recognition of
// such a text and its reader both need to tell one line from another.
#include "model/ModelText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model::tpoint {

// Without the spaces and tabs at either end.
std::string_view trimmed(std::string_view text);

bool isComment(std::string_view line);
bool isOption(std::string_view line);
bool isEnd(std::string_view line);  // "END" in any case

// One whitespace-separated field. A sign written apart ("- 00 30 00") is
// joined to the field after it; the sign is kept so that "-00" stays negative.
struct Field {
    bool hasSign = false, negative = false;
    std::string_view body;  // without the sign
};

std::vector<Field> fieldsOf(std::string_view line);

// A field of digits with at most one point, signed as written; nullopt for
// anything else.
std::optional<double> number(const Field& f);

struct Site {
    double latitudeDeg = 0;
    std::string utc;  // the date's midnight, or ""
};

// Latitude, then optionally the date and up to six more run values.
std::optional<Site> latitudeOf(const std::vector<Field>& f);

constexpr std::size_t kObservationFields = 14;

// The solved and mount positions and the sidereal time of line `number`;
// a mount beyond the pole is turned back to the east side of the pier.
std::optional<ModelRecord> observationOf(const std::vector<Field>& f, int number);

}  // namespace vantrel::model::tpoint

/*
 * Rounds through decimal text, so ties follow the printed digits; infinities and NaN pass
 * unchanged.
 */
#include "common/exact_figures.h"

#include <cmath>

#include "common/number_text.h"

namespace common {

double roundedTo(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    return fixedText(value, places).toDouble() + 0.0;  // + 0.0: never -0
}

} // namespace common

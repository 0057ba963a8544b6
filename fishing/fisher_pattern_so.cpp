/*
 * Binds the five tuning numbers of a fishing level to their field names.
 */
#include "fishing/fisher_pattern_so.h"

void FisherPatternSO::Fields(eng::Fields& f) {
    f("control_layer", control_layer);
    f("catch_time", catch_time);
    f("catch_idle_time", catch_idle_time);
    f("catch_speed", catch_speed);
    f("control_range", control_range);
}

// The date built-ins: dates are days since 1899-12-30 00:00 UTC as doubles,
// the fraction being the time of day; the getters read them in local time.
#pragma once

#include "runtime/core/string_type.h"

namespace CppProject {

double date_current_datetime();
double date_day_span(double date1, double date2);
double date_hour_span(double date1, double date2);
double date_minute_span(double date1, double date2);
double date_second_span(double date1, double date2);
double date_week_span(double date1, double date2);
// Day of the month, month, year and ISO week of the date in local time;
// 0 for a date that is not a finite number or lies outside the calendar.
double date_get_day(double date);
double date_get_month(double date);
double date_get_year(double date);
double date_get_week(double date);
// The local time of day in the default locale's long time format; "" for
// a date the getters answer 0 for.
StringType date_time_string(double date);

}  // namespace CppProject

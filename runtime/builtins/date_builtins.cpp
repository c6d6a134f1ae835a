// Dates as day counts, converted to local time after the UTC arithmetic.
#include "runtime/builtins/date_builtins.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>

namespace CppProject {

namespace {

const QDate& Epoch() {
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Beyond this many days either way QDateTime can no longer hold the date;
// such dates (and NaN) have no local form.
constexpr double MaxDays = 1e9;

QDateTime LocalDateTime(double date) {
    if (!std::isfinite(date) || std::fabs(date) > MaxDays) return QDateTime();
    const double days = std::floor(date);
    QDateTime t(Epoch(), QTime(0, 0), Qt::UTC);
    t = t.addDays(int64_t(days)).addMSecs(int64_t((date - days) * 86400000.0));
    return t.toLocalTime();
}

}  // namespace

double date_current_datetime() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return double(Epoch().daysTo(now.date())) + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

double date_day_span(double date1, double date2) { return date2 - date1; }
double date_hour_span(double date1, double date2) { return (date2 - date1) * 24; }
double date_minute_span(double date1, double date2) { return (date2 - date1) * 1440; }
double date_second_span(double date1, double date2) { return (date2 - date1) * 86400; }
double date_week_span(double date1, double date2) { return (date2 - date1) / 7; }

double date_get_day(double date) {
    const QDateTime t = LocalDateTime(date);
    return t.isValid() ? t.date().day() : 0;
}

double date_get_month(double date) {
    const QDateTime t = LocalDateTime(date);
    return t.isValid() ? t.date().month() : 0;
}

double date_get_year(double date) {
    const QDateTime t = LocalDateTime(date);
    return t.isValid() ? t.date().year() : 0;
}

double date_get_week(double date) {
    const QDateTime t = LocalDateTime(date);
    return t.isValid() ? t.date().weekNumber() : 0;
}

StringType date_time_string(double date) {
    const QDateTime t = LocalDateTime(date);
    if (!t.isValid()) return StringType();
    return StringType::FromQString(t.time().toString(QLocale().timeFormat(QLocale::LongFormat)));
}

}  // namespace CppProject

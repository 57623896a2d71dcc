#pragma once
// The names of the values under the settings key, said once: the store, the screens that write
// a value back, the command line and the tests all use these. They are the stored format: a
// renamed value is a setting lost on every machine that has one.
#include <string_view>

namespace kov::setting {

inline constexpr std::u16string_view kDataPath = u"DataPath";
inline constexpr std::u16string_view kBackupPath = u"BackupPath";
inline constexpr std::u16string_view kStartUpMode = u"StartUpMode";
inline constexpr std::u16string_view kHashCode1 = u"HashCode1";
inline constexpr std::u16string_view kHashCode2 = u"HashCode2";
inline constexpr std::u16string_view kBackupOnTheFly = u"BackupOnTheFly";
inline constexpr std::u16string_view kViewIcon = u"ViewIcon";
inline constexpr std::u16string_view kViewColorExpense = u"ViewColorExpense";
inline constexpr std::u16string_view kViewMonthLevel = u"ViewMonthLevel";
inline constexpr std::u16string_view kViewYearLevel = u"ViewYearLevel";
inline constexpr std::u16string_view kViewSettleStartDay = u"ViewSettleStartDay";
inline constexpr std::u16string_view kViewUnpaid1 = u"ViewUnpaid1";
inline constexpr std::u16string_view kViewUnpaid2 = u"ViewUnpaid2";
inline constexpr std::u16string_view kViewNewLine1 = u"ViewNewLine1";
inline constexpr std::u16string_view kViewNewLine2 = u"ViewNewLine2";
inline constexpr std::u16string_view kViewLastMonthCard = u"ViewLastMonthCard";

}  // namespace kov::setting

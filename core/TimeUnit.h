#pragma once
// The unit a record's time is given in. The save-record dialog lists them in this order, the
// first standing for none chosen yet; the record text depends on their very words.
#include "GbkText.h"

#include <array>

enum class TimeUnit { None, Year, Month, Day };

inline constexpr std::array kTimeUnits = {TimeUnit::None, TimeUnit::Year, TimeUnit::Month,
                                          TimeUnit::Day};

// "请选择" for none, "年", "月" and "天".
const GbkText& TimeUnitWord(TimeUnit unit);
// The unit whose word `word` is; none for any other text.
TimeUnit TimeUnitOfWord(const GbkText& word);

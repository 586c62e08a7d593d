#pragma once

#include "ui/Colour.h"

// The colour properties' values when nothing is stored, in the 0x00BBGGRR form.
namespace stdss_defaults {

constexpr ui::Colour Background = 16709097;
constexpr ui::Colour BackgroundTime = 16442039;
constexpr ui::Colour TimeText = 10972486;
constexpr ui::Colour TitleText = 10972486;
constexpr ui::Colour SelectedTitleBack = 13144648;
constexpr ui::Colour SelectedBorder = 9069892;
constexpr ui::Colour SelectedTimeBack = 10972486;
constexpr ui::Colour SelectedTitleText = 16442039;
constexpr ui::Colour SelectedTimeText = 16709097;
constexpr ui::Colour PlayedText = 16576;
constexpr ui::Colour PlayedBorder = 16576;       // stored default; the control starts with the design value
constexpr ui::Colour DesignPlayedBorder = 33023; // before any stored settings are read
constexpr ui::Colour Skipped = 200;              // red

} // namespace stdss_defaults

// What the plug-in's step (CalCompo mode 5) leaves out for an element, so that a run says so
// instead of reporting a quiet success: a power rating of 0 switches the destruction test off,
// a cooling surface or Newton coefficient of 0 the heating of kinds 0 and 5; a varistor is never
// heated. For any host that steps elements (a run of one instance, a circuit of many).
#pragma once

#include <string>
#include <vector>

#include "kovrim.h"

namespace kovhost {

// One line per thing not modelled, such as "no power rating: destruction is not checked";
// none when the element is modelled in full. `startTemperature` is the temperature, °C, that
// an unheated element keeps.
std::vector<std::string> NotModelled(const TElemRec& element, double startTemperature);

// True when mode 5 heats the element: a thermistor with a thermal resistance, a standard or
// time-variable resistor with a cooling surface and a Newton coefficient.
bool Heated(const TElemRec& element);

// True when the element's rating is 0 (or not a number): no destruction message can come.
bool RatingSwitchedOff(const TElemRec& element);

}  // namespace kovhost

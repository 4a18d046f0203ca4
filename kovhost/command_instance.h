// What the commands on one instance of a kind (run, elements, check) share: their --kind,
// --values and --strict options, the opening that binds the plug-in and checks the exports
// they call, and the lines that show the instance as CtlValCompo left it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kovhost/arguments.h"
#include "kovhost/field_outcome.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"

namespace kovhost {

// --kind, required; `help` says which kinds the command takes.
Option KindOption(const char* help = "resistor kind: 0-5, standard, variable, potentiometer, thermistor, varistor, time, "
                                     "or the catalogue's name in any language");
// --values, whose missing slots take the edit form's defaults.
Option ValuesOption();
// --strict, with its help line.
Option StrictOption(const char* help);

// PElectro in `lang`, then every export in `exports`: an exit code, 0 when the host is ready.
int OpenHost(HostSession& host, uint16_t lang, std::initializer_list<const char*> exports);

// The heading, "  values: ...", a line per typed field that CtlValCompo did not keep as it was
// ("  slot 1 (Power rating): "-1" -> "0": replaced by its default ..."), then the count of
// each outcome.
// Every line after the heading starts with `indent` and two blanks.
void ShowInstance(const std::string& heading, const PreparedInstance& instance, const std::string& indent = "");

// Under --strict: kExitStrict with a line on standard error when a field gave way to its
// default or was cut off ("kovhost run: --strict: 1 field replaced ...; nothing is run");
// else kExitOk.
int StrictStatus(const std::string& where, const std::vector<FieldOutcome>& outcomes, const std::string& consequence);

}  // namespace kovhost

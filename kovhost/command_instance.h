// What the commands on one instance of a kind (run, elements, check) share: their --kind and
// --values options, the opening that binds the plug-in and checks the exports they call, and
// the lines that show the instance as CtlValCompo left it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kovhost/arguments.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"

namespace kovhost {

// --kind, required; `help` says which kinds the command takes.
Option KindOption(const char* help = "resistor kind: 0-5 or standard, variable, potentiometer, thermistor, varistor, time");
// --values, whose missing slots take the edit form's defaults.
Option ValuesOption();

// PElectro in `lang`, then every export in `exports`: an exit code, 0 when the host is ready.
int OpenHost(HostSession& host, uint16_t lang, std::initializer_list<const char*> exports);

// The heading, then "  values: ..." and a "  mended slot N: ..." line per field CtlValCompo changed.
void ShowInstance(const std::string& heading, const PreparedInstance& instance);

}  // namespace kovhost

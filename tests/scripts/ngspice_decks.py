"""A reference circuit (reference_circuits.py) as ngspice decks.

The stepped deck solves the same discrete system kovhost does: one operating point per row,
the plug-in's elements as behavioural current sources at the temperatures the previous step
left (a fixed source per instance), the time of kinds 5 as a source, capacitors and inductors
as the companion models of the chosen integration, updated in the control language after each
point, as are the temperatures (the heating of the step). Its rows are printed as probe_0, probe_1, ...
in the order of the probes asked for.

The native deck is ngspice's own transient of the same circuit (trapezoidal, small maximum
step): capacitors and inductors as themselves, the heating as a thermal node driven by the power
of one step before, as the host's step takes it (a thermistor's temperature follows that power;
a resistor with Newton cooling is a thermal RC).
"""
import re

from ngspice_reference import PRECISE_OPTIONS, current, heating, heats, resistance
from reference_circuits import Instance, Source, number


def row_vector(j):
    """The vector that holds probe j of a row (a name no node of the circuits takes)."""
    return f"probe_{j}"


def across(a, b):
    """The voltage from a to b as an expression (the control language has no v(0))."""
    va = "0" if a == "0" else f"v({a})"
    vb = "0" if b == "0" else f"v({b})"
    return va if b == "0" else f"({va}-{vb})"


def ident(name):
    """A name usable in ngspice element and vector names."""
    return re.sub(r"\W", "_", name)


class Deck:
    """What is common to both decks: the plug-in's elements, with a zero-volt source in series
    with each (its current), a source per instance temperature and an aux source per r() probe."""

    def __init__(self, circuit, native):
        self.c, self.native = circuit, native
        self.lines = [f"* {circuit.name}"]
        self.temp = circuit.temp
        self.time = "time" if native else "v(tt)"
        self.dt = circuit.analysis[1] if circuit.analysis[0] == "tran" else 0

    def instance(self, x):
        tnode = f"tn_{ident(x.name)}"
        start = x.temp if x.temp is not None else self.temp
        for name, a, b, fixed in x.elements():
            e = ident(name)
            if fixed is not None:  # a chain's part
                self.lines.append(f"r_{e} {a} {b} {number(fixed)}")
                continue
            self.lines.append(f"vi_{e} {a} m_{e} DC 0")
            v = across(f"m_{e}", b)
            self.lines.append(f"b_{e} m_{e} {b} I = {current(x.kind, x.p, v, f'v({tnode})', self.time, self.temp)}")
            if f"r({x.name})" in self.c.probes:
                self.lines.append(f"br_{e} rr_{e} 0 V = {resistance(x.kind, x.p, v, f'v({tnode})', self.time, self.temp)}")
            heated = heats(x.kind, x.p)
            if self.native and heated:
                # The step heats with the power of the step before: the power, delayed by dt
                # on a matched line, drives the thermal model.
                self.lines += [f"bp_{e} pin_{e} 0 V = abs({v}*i(vi_{e}))",
                               f"tl_{e} pin_{e} 0 pw_{e} 0 Z0=1 TD={number(self.dt)}", f"rz_{e} pw_{e} 0 1"]
            if self.native and heated and x.kind == "thermistor":
                self.lines.append(f"bt_{e} {tnode} 0 V = {self.temp} + v(pw_{e})*{x.p['rth']}")
            elif self.native and heated:
                p = x.p  # tau dT/dt = Ta - T + P/(h S): a unit resistance and a capacitance tau
                self.lines += [f"bt_{e} 0 {tnode} I = {self.temp} + v(pw_{e})/({p['h']}*{p['s']})",
                               f"rt_{e} {tnode} 0 1", f"ct_{e} {tnode} 0 {number(p['tau'])}",
                               f".ic v({tnode})={number(start)}"]
            else:
                self.lines.append(f"vt_{e} {tnode} 0 DC {number(start)}")


def chain_part(circuit, name):
    for x in circuit.instances():
        for element, a, b, fixed in x.elements():
            if element == name:
                return a, b, fixed, x
    return None


def current_of(circuit, name, reactive):
    """The current of an element as a control-language expression; reactive(element) gives it
    for C, L and current sources, which each deck models in its own way."""
    e = next((e for e in circuit.elements if e.name == name), None)
    if e is None or isinstance(e, Instance):
        a, b, fixed, _ = chain_part(circuit, name)
        return f"({across(a, b)}/{number(fixed)})" if fixed is not None else f"i(vi_{ident(name)})"
    if e.letter == "v":
        return f"i({e.name})"
    if e.letter == "r":
        return f"({across(*e.nodes)}/{number(e.value)})"
    return reactive(e)


def probe_terms(circuit, probe, reactive):
    """A probe as a control-language expression (reactive: see current_of)."""
    def current(name):
        return current_of(circuit, name, reactive)

    m = re.match(r"(\w)\((.*)\)$", probe)
    q, args = m.group(1), m.group(2).split(",")
    if q == "v":
        return across(args[0], args[1] if len(args) == 2 else "0")
    if q == "i":
        return current(args[0])
    if q == "t":
        return f"v(tn_{ident(args[0])})"
    if q == "p":
        x = circuit.by_name(args[0])
        return "+".join(f"abs({across(a, b)}*{current(e)})" for e, a, b, _ in x.elements())
    if q == "r":
        part = chain_part(circuit, args[0])
        if part and part[2] is not None:
            return number(part[2])
        if part:
            return f"v(rr_{ident(args[0])})"
        element = circuit.by_name(args[0])
        return number(element.value)
    raise ValueError(probe)


def stepped(circuit, probes):
    """The deck that solves kovhost's discrete system row by row and prints each row."""
    d = Deck(circuit, native=False)
    points = circuit.points()
    analysis = circuit.analysis[0]
    dt = circuit.analysis[1] if analysis == "tran" else 0.0
    trap = circuit.method != "euler"
    state, update, before, sources = [], [], [], []
    for e in circuit.elements:
        name = ident(e.name)
        if isinstance(e, Instance):
            d.instance(e)
        elif isinstance(e, Source):
            d.lines.append(f"{e.name} {e.nodes[0]} {e.nodes[1]} DC 0")
            sources.append(e)
        elif e.letter == "r":
            d.lines.append(e.line())
        else:  # C: i = g v + h, open at the operating point; L: v = g i + h, a short at first
            a, b = e.nodes
            g = (2 if trap else 1) * e.value / dt if dt else 0
            if e.letter == "c":
                d.lines.append(f"b_{name} {a} {b} I = v(g_{name})*{across(a, b)} + v(h_{name})")
                x, y, measured = "cv", "ci", f"cg_{name}*cv_{name} + ch_{name}"
            else:  # in a branch whose current is measured
                d.lines += [f"vl_{name} {a} m_{name} DC 0",
                            f"b_{name} m_{name} {b} V = v(g_{name})*i(vl_{name}) + v(h_{name})"]
                x, y, measured = "ci", "cv", f"i(vl_{name})"
            d.lines += [f"vg_{name} g_{name} 0 DC 0", f"vh_{name} h_{name} 0 DC 0"]
            state += [f"let cg_{name} = 0", f"let ch_{name} = 0"]
            before += [f"alter vg_{name} dc = cg_{name}", f"alter vh_{name} dc = ch_{name}"]
            # Backward Euler: y' = g x' - g x; trapezoidal: y' = g x' - g x - y.
            update += [f"let cv_{name} = {across(a, b)}", f"let ci_{name} = {measured}", f"let cg_{name} = {number(g)}",
                       f"let ch_{name} = -cg_{name}*{x}_{name}" + (f" - {y}_{name}" if trap else "")]
    d.lines.append("vtt tt 0 DC 0")

    def companion(e):  # the current of C and L, and of an I source, in the stepped deck
        n = ident(e.name)
        if e.letter == "i":
            return f"w_{e.name}[k]"
        if e.letter == "c":
            return f"(cg_{n}*{across(*e.nodes)} + ch_{n})"
        return f"i(vl_{n})"

    # The row's values, before the state is updated for the next row.
    rows = [f"let {row_vector(j)} = {probe_terms(circuit, p, companion)}" for j, p in enumerate(probes)]
    heat = []
    if analysis == "tran":
        for x in circuit.instances():
            for name, a, b, fixed in x.elements():
                t = heating(x.kind, x.p, f"pw_{ident(name)}", f"t_{ident(name)}", circuit.temp, dt)
                if fixed is None and t is not None:
                    n = ident(name)
                    heat += [f"let pw_{n} = abs({across(f'm_{n}', b)}*i(vi_{n}))", f"let t_{n} = {t}"]
    temps = []
    for x in circuit.instances():
        for name, a, b, fixed in x.elements():
            if fixed is None:
                n = ident(name)
                start = x.temp if x.temp is not None else circuit.temp
                state.append(f"let t_{n} = {number(start)}")
                temps.append(f"alter vt_{n} dc = t_{n}")
    table = []
    vector_length = max(len(points), 2)  # vector(1) is a scalar, which takes no index
    for s in sources:
        values = [s.at(t) for t in points] if analysis == "tran" else [s.dc_value()] * len(points)
        if analysis == "dc" and s.name == circuit.analysis[1]:
            values = points
        table.append(f"let w_{s.name} = vector({vector_length})")
        table += [f"let w_{s.name}[{k}] = {number(v)}" for k, v in enumerate(values)]
        before.append(f"alter {s.name} dc = w_{s.name}[k]")
    table.append(f"let tim = vector({vector_length})")
    table += [f"let tim[{k}] = {number(t if analysis == 'tran' else 0.0)}" for k, t in enumerate(points)]
    prints = [" ".join(row_vector(j) for j in range(i, min(i + 20, len(probes)))) for i in range(0, len(probes), 20)]
    body = (before + temps + ["alter vtt dc = tim[k]", "op"] + rows + ["print k"] + [f"print {p}" for p in prints]
            + heat + update + ["destroy all", "let k = k + 1"])
    return "\n".join(d.lines + [PRECISE_OPTIONS, ".control", "set numdgt=17"] + table + state
                     + ["let k = 0", f"while k < {len(points)}"] + ["  " + line for line in body]
                     + ["end", ".endc", ".end", ""])


def native(circuit, probes, out):
    """ngspice's own transient, sampled at the rows' times into the file `out` (wrdata)."""
    d = Deck(circuit, native=True)
    dt, tstop = circuit.analysis[1:]
    for e in circuit.elements:
        name = ident(e.name)
        if isinstance(e, Instance):
            d.instance(e)
        elif e.letter in "vr":
            d.lines.append(e.line())
        else:  # C, L and I sources, with a zero-volt source that measures the current
            value = e.text() if isinstance(e, Source) else number(e.value)
            d.lines += [f"vm_{name} {e.nodes[0]} m_{name} DC 0", f"{e.name} m_{name} {e.nodes[1]} {value}"]

    def measured(e):  # C, L and I sources carry a zero-volt source in series
        return f"i(vm_{ident(e.name)})"

    rows = [f"let {row_vector(j)} = {probe_terms(circuit, p, measured)}" for j, p in enumerate(probes)]
    return "\n".join(d.lines + [f".tran {number(dt)} {number(tstop)} 0 {number(dt / 20)}",
                                ".options method=trap reltol=1e-7 abstol=1e-15 vntol=1e-12",
                                ".control", "set numdgt=17", "set wr_singlescale", "set wr_vecnames", "run",
                                "linearize"] + rows
                     + [f"wrdata {out} " + " ".join(row_vector(j) for j in range(len(probes))), ".endc", ".end", ""])

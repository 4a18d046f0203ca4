"""The reference circuits of the netlist tests, each once as data: elements, analysis and probes.
From the data come the netlist kovhost net reads and the decks ngspice runs (ngspice_decks.py),
so both simulators are given the same circuit.

An instance lists its values text as kovhost reads it and, beside it, its parameters by name
(the slot order of the kind's edit form), from which the ngspice side writes the laws.
"""
import math


def number(x):
    """A number as both simulators read it back exactly."""
    return repr(float(x))


class Source:
    """A voltage (V) or current (I) source: a DC value or a SPICE waveform
    ("pulse", v1, v2, td, tr, tf, pw, per), ("sin", vo, va, freq, td, theta), ("pwl", t1, v1, ...)."""

    def __init__(self, name, a, b, wave, dc=None):
        self.name, self.nodes = name, (a, b)
        self.wave = wave if isinstance(wave, tuple) else ("dc", wave)
        self.dc = dc

    @property
    def letter(self):
        return self.name[0]

    def text(self):
        shape, *args = self.wave
        if shape == "dc":
            return f"DC {number(args[0])}"
        lead = f"DC {number(self.dc)} " if self.dc is not None else ""
        return lead + f"{shape.upper()}({' '.join(number(a) for a in args)})"

    def at(self, t):
        """The SPICE formulas of the waveforms."""
        shape, *a = self.wave
        if shape == "dc":
            return a[0]
        if shape == "pulse":
            v1, v2, td, tr, tf, pw, per = a
            x = t - td
            if x < 0:
                return v1
            x = math.fmod(x, per) if per > 0 else x
            if x < tr:
                return v1 + (v2 - v1) * x / tr
            if x < tr + pw:
                return v2
            if x < tr + pw + tf:
                return v2 + (v1 - v2) * (x - tr - pw) / tf
            return v1
        if shape == "sin":
            vo, va, freq, td, theta = a
            if t < td:
                return vo
            return vo + va * math.exp(-(t - td) * theta) * math.sin(2 * math.pi * freq * (t - td))
        if shape == "pwl":
            points = list(zip(a[0::2], a[1::2]))
            if t <= points[0][0]:
                return points[0][1]
            for (t0, v0), (t1, v1) in zip(points, points[1:]):
                if t <= t1:
                    return v0 + (v1 - v0) * (t - t0) / (t1 - t0)
            return points[-1][1]
        raise ValueError(shape)

    def dc_value(self):
        """What .op and .dc use: the DC value, else the waveform at t = 0."""
        return self.dc if self.dc is not None else self.at(0.0)

    def line(self):
        return f"{self.name} {self.nodes[0]} {self.nodes[1]} {self.text()}"


class Passive:
    """R, C or L by the first letter of the name."""

    def __init__(self, name, a, b, value):
        self.name, self.nodes, self.value = name, (a, b), value

    @property
    def letter(self):
        return self.name[0]

    def line(self):
        return f"{self.name} {self.nodes[0]} {self.nodes[1]} {number(self.value)}"


class Instance:
    """A plug-in instance: its nodes in the order of its connection points."""

    POINTS = dict(standard=2, variable=3, potentiometer=6, thermistor=2, varistor=2, time=2)

    def __init__(self, name, nodes, kind, values, p, temp=None):
        assert len(nodes) == self.POINTS[kind], name
        self.name, self.nodes, self.kind, self.values, self.p, self.temp = name, tuple(nodes), kind, values, p, temp
        self.letter = "x"

    def line(self):
        temp = f" temp={number(self.temp)}" if self.temp is not None else ""
        return f"{self.name} {' '.join(self.nodes)} kovrim kind={self.kind} values=\"{self.values}\"{temp}"

    def elements(self):
        """(element name, from node, to node, fixed resistance or None): the elements the
        instance becomes, in the order they are written; a chain's parts are plain resistances."""
        n = self.nodes
        if self.kind == "variable":  # one chain: end 1 -> wiper 0 -> end 2
            first, second = self.split()
            return [(f"{self.name}.1", n[1], n[0], first), (f"{self.name}.2", n[0], n[2], second)]
        if self.kind == "potentiometer":  # two gangs with the same setting: 0 -> 1 -> 2, 3 -> 4 -> 5
            first, second = self.split()
            return [(f"{self.name}.1", n[0], n[1], first), (f"{self.name}.2", n[1], n[2], second),
                    (f"{self.name}.3", n[3], n[4], first), (f"{self.name}.4", n[4], n[5], second)]
        return [(self.name, n[0], n[1], None)]

    def split(self):
        """The host's split of the nominal resistance by the setting: linear, or an audio taper
        (10^(2p/100) - 1)/99 for the first part; each part at least a millionth of the whole."""
        r, setting = self.p["r0"], self.p["setting"] / 100
        if self.p["log"]:
            first = r * (10 ** (2 * setting) - 1) / 99
            second = r - first
        else:
            first, second = r * setting, r * (1 - setting)
        return max(first, 1e-6 * r), max(second, 1e-6 * r)


class Circuit:
    """analysis: ("tran", dt, tstop), ("dc", source, start, stop, step) or ("op",)."""

    def __init__(self, name, elements, analysis, probes=(), temp=25.0, method=None):
        self.name, self.elements, self.analysis, self.probes = name, elements, analysis, list(probes)
        self.temp, self.method = temp, method

    def by_name(self, name):
        return next(e for e in self.elements if e.name == name)

    def instances(self):
        return [e for e in self.elements if isinstance(e, Instance)]

    def has_reactive(self):
        return any(e.letter in "cl" for e in self.elements)

    def branches(self):
        """Every two-terminal element: (name, from, to), the instances' elements in their order."""
        out = []
        for e in self.elements:
            if isinstance(e, Instance):
                out += [(name, a, b) for name, a, b, _ in e.elements()]
            else:
                out.append((e.name, *e.nodes))
        return out

    def nodes(self):
        seen = []
        for e in self.elements:
            for n in e.nodes:
                if n != "0" and n not in seen:
                    seen.append(n)
        return seen

    def points(self):
        """The abscissa of each row: the times of a .tran, the values of a .dc, 0 for .op."""
        kind = self.analysis[0]
        if kind == "tran":
            dt, tstop = self.analysis[1:]
            return [k * dt for k in range(int(round(tstop / dt)) + 1)]
        if kind == "dc":
            _, _, start, stop, step = self.analysis
            return [start + k * step for k in range(int(round((stop - start) / step)) + 1)]
        return [0.0]

    def netlist(self):
        a = self.analysis
        if a[0] == "tran":
            analysis = f".tran {number(a[1])} {number(a[2])} fixed"
        elif a[0] == "dc":
            analysis = f".dc {a[1]} {' '.join(number(x) for x in a[2:])}"
        else:
            analysis = ".op"
        lines = [f"{self.name}"] + [e.line() for e in self.elements] + [analysis, f".temp {number(self.temp)}"]
        if self.method:
            lines.append(f".options method={self.method}")
        if self.probes:
            lines.append(".probe " + " ".join(self.probes))
        return "\n".join(lines + [".end", ""])


# Parameters by name, as the values texts below give them.
def standard(r0, rating, a=0, s=0, tau=0, h=0):
    return f"{r0};{rating};;{a};{s};{tau};{h};", dict(r0=r0, rating=rating, a=a, s=s, tau=tau, h=h)


def thermistor(r0, rating, b, rth):
    return f"{r0};{rating};;{b};{rth};", dict(r0=r0, rating=rating, b=b, rth=rth)


def varistor(k, rating, n):
    return f"{k};{rating};{n};", dict(k=k, rating=rating, n=n)


def timed(r0, rating, ts, decreasing, a=0, s=0, tau=0, h=0):
    text = f"{r0};{rating};;{a};{s};{tau};{h};{ts};{'true' if decreasing else 'false'};"
    return text, dict(r0=r0, rating=rating, a=a, s=s, tau=tau, h=h, ts=ts, decreasing=decreasing)


def chain(r0, rating, setting, log):
    return (f"{r0};{rating};;{setting};{'true' if log else 'false'};",
            dict(r0=r0, rating=rating, setting=setting, log=log))


def instance(name, nodes, kind, made, temp=None):
    values, p = made
    return Instance(name, nodes, kind, values, p, temp)


def ladder(count):
    """A ladder of `count` instances: standard resistors in series along the rungs' rail, each
    rung to ground a thermistor or a heated resistor variable in time, alternately."""
    elements = [Source("v1", "r0", "0", 40.0)]
    rungs = count // 2
    for k in range(rungs):
        elements.append(instance(f"xs{k}", (f"r{k}", f"r{k + 1}"), "standard",
                                 standard(100 + k, 0, a=3900, s=2, tau=5, h=0.01)))
        if k % 2:
            elements.append(instance(f"xt{k}", (f"r{k + 1}", "0"), "thermistor", thermistor(2000 + 10 * k, 0, 1500, 40)))
        else:
            elements.append(instance(f"xt{k}", (f"r{k + 1}", "0"), "time",
                                     timed(3000 + 10 * k, 0, 4, k % 4 == 0, a=1000, s=1, tau=3, h=0.02)))
    return elements


CIRCUITS = [
    Circuit("wheatstone bridge with a self-heating thermistor", [
        Source("v1", "top", "0", ("pulse", 0, 12, 0.5, 1, 1, 6, 20)),
        Passive("r1", "top", "left", 1000), Passive("r2", "top", "right", 1000),
        Passive("r3", "left", "0", 1000),
        instance("xth1", ("right", "0"), "thermistor", thermistor(1000, 1, 3500, 400)),
    ], ("tran", 0.5, 12), ["v(left,right)", "t(xth1)", "p(xth1)", "r(xth1)"]),

    Circuit("thermistor inrush limiter charging a capacitor", [
        Source("v1", "in", "0", ("pulse", 0, 50, 0, 1e-4, 1e-4, 1, 2)),
        instance("xth1", ("in", "out"), "thermistor", thermistor(10, 20, 2000, 0.4)),
        Passive("c1", "out", "0", 100e-6), Passive("rl", "out", "0", 500),
    ], ("tran", 1e-5, 8e-3), ["t(xth1)", "p(xth1)", "r(xth1)"]),

    Circuit("varistor clamping a 1 kV pulse", [
        Source("v1", "in", "0", ("pulse", 0, 1000, 1e-6, 2e-6, 4e-6, 10e-6, 1)),
        Passive("rs", "in", "out", 50), Passive("rl", "out", "0", 1000),
        instance("xv1", ("out", "0"), "varistor", varistor(1e-77, 500, 30)),
    ], ("tran", 2e-7, 24e-6), ["p(xv1)"]),

    Circuit("potentiometer dividers with loads", [
        Source("v1", "in", "0", 10.0),
        instance("xp1", ("in", "w1", "0", "in", "w2", "0"), "potentiometer", chain(10000, 0.5, 25, False)),
        Passive("rl1", "w1", "0", 4700), Passive("rl2", "w2", "0", 100000),
        instance("xp2", ("in", "w3", "0", "in", "w4", "0"), "potentiometer", chain(10000, 0.5, 50, True)),
        Passive("rl3", "w3", "0", 4700),
        instance("xp3", ("in", "w5", "0", "in", "w6", "0"), "potentiometer", chain(1000, 0.5, 80, True)),
        Passive("rl5", "w5", "0", 330), Passive("rl6", "w6", "0", 1000),
    ], ("dc", "v1", -10, 10, 2.5), ["p(xp1)", "r(xp2.1)"]),

    Circuit("variable resistor as a rheostat charging a capacitor", [
        Source("v1", "in", "0", ("pulse", 0, 5, 1e-4, 1e-5, 1e-5, 1, 2)),
        instance("xr1", ("out", "in", "out"), "variable", chain(2000, 0.25, 40, False)),
        Passive("c1", "out", "0", 4e-6), Passive("rl", "out", "0", 10000),
    ], ("tran", 1e-6, 6e-3), ["p(xr1)", "r(xr1.1)"], method="euler"),

    Circuit("two resistors variable in time with an inductor", [
        Source("v1", "in", "0", 10.0),
        instance("xt1", ("in", "mid"), "time", timed(1000, 0, 1e-3, False)),
        Passive("l1", "mid", "out", 10e-3),
        instance("xt2", ("out", "0"), "time", timed(500, 0, 1.5e-3, True)),
        Source("i1", "0", "out", ("sin", 0, 5e-3, 1000, 2e-4, 0)),
    ], ("tran", 1e-6, 2e-3), ["r(xt1)", "r(xt2)", "p(xt1)"]),

    Circuit("three standard resistors in series until one is destroyed", [
        Source("v1", "in", "0", ("pwl", 0, 0, 20, 40)),
        instance("x1", ("in", "a"), "standard", standard(100, 0.25, a=3900, s=1, tau=2, h=0.02)),
        instance("x2", ("a", "b"), "standard", standard(100, 0.5, a=3900, s=2, tau=4, h=0.02)),
        instance("x3", ("b", "0"), "standard", standard(100, 1, a=3900, s=4, tau=8, h=0.02)),
    ], ("tran", 0.25, 20), ["t(x1)", "t(x2)", "t(x3)", "p(x1)", "p(x2)", "p(x3)"]),

    Circuit("ladder of 50 instances", ladder(50), ("tran", 0.5, 10), ["t(xs0)", "t(xt1)", "t(xt2)", "p(xs24)"]),

    Circuit("operating point at 40 degrees with instances started warm", [
        Source("v1", "in", "0", 24.0),
        instance("x1", ("in", "a"), "standard", standard(220, 0, a=3900, s=1, tau=2, h=0.02), temp=80),
        instance("x2", ("a", "0"), "thermistor", thermistor(1000, 0, 3000, 50), temp=60),
        instance("x3", ("a", "b"), "time", timed(470, 0, 1, True, a=1000), temp=55),
        instance("x4", ("b", "0"), "varistor", varistor(1e-10, 0, 5)),
        instance("xr1", ("b", "b", "0"), "variable", chain(1000, 0, 70, True)),
    ], ("op",), ["t(x1)", "t(x2)", "t(x3)", "r(x1)", "r(x2)", "r(x3)", "r(x4)", "p(xr1)"], temp=40.0),

    Circuit("varistor I-V curve", [
        Source("v1", "in", "0", 0.0), Passive("rs", "in", "a", 10),
        instance("xv1", ("a", "0"), "varistor", varistor(1e-18, 0, 7)),
    ], ("dc", "v1", -500, 500, 12.5), ["p(xv1)"]),

    # Currents into a steep varistor, as varistors are rated: from 0 V, where the chord alone
    # would put the node at 1e265 V.
    Circuit("currents into a varistor of n = 30", [
        Source("i1", "0", "a", 1.0),
        instance("xv1", ("a", "0"), "varistor", varistor(1e-4, 0, 30)),
    ], ("dc", "i1", 0.5, 10, 0.5), ["p(xv1)"]),

    # An even power below zero: K v^2 stays positive and grows as v falls; of the node
    # equation's two roots (-4.638 V and -5.362 V) the one nearer 0 V.
    Circuit("varistor of even n below zero behind a resistor", [
        Source("v1", "in", "0", -2.4869), Passive("r1", "in", "a", 100),
        instance("xv1", ("a", "0"), "varistor", varistor(1e-3, 0, 2)),
    ], ("op",), ["r(xv1)"]),

    # v5 and v4 fix c and b; through the 10 nOhm and the 1 TOhm the LDL^T's solve is tenths of a
    # volt off at c, which only its residual shows (the sparse LU takes over).
    Circuit("sources fixed through 10 nOhm and 1 TOhm", [
        Source("v5", "0", "c", 7.0), Source("v4", "b", "c", 2.0), Passive("r3", "c", "b", 1e12),
        Passive("r2", "b", "a", 1e-8), Passive("r1", "a", "0", 1e-4), Source("i1", "0", "c", 1e-3),
    ], ("op",)),
]

"""The plug-in's elements as ngspice sees them, for the tests that hold kovhost against ngspice:
each kind's law as a behavioural-source expression, the heating of a step as a statement of
ngspice's control language, running a deck and reading back what its control script prints.

The laws are written from the kinds' parameter tables (R0, a, S, tau, h; R0, B, Rth; K, n;
R0, a, S, tau, h, Ts and the decreasing flag), not from the plug-in's code.
"""
import re
import subprocess

TOLERANCE = 1e-9
C = 1e-6        # the temperature-coefficient scale of the step (mode 5) and of CalOpera
KELVIN = 273.15

# Tight enough that ngspice's operating point is converged to well below TOLERANCE.
PRECISE_OPTIONS = ".options reltol=1e-11 vntol=1e-15 abstol=1e-18 itl1=1000 gmin=1e-300"


def power(base, n):
    """base^n as the plug-in's power operation: a whole n keeps the sign rules of repeated
    multiplication (odd: the sign of base; even: positive); any other n is exp(n ln base)."""
    if float(n) != int(n):
        return f"pwr({base},{n})"
    if int(n) % 2:
        return f"pwr({base},{n})"
    return f"abs(pwr({base},{n}))"


def resistance(kind, p, v, temp, time, ambient):
    """The element's resistance (the chord V/I for a varistor) as an ngspice expression of the
    voltage across it, the instance's temperature and the time."""
    if kind == "standard":
        return f"({p['r0']}*(1+{C}*{p['a']}*{temp})/(1+{C}*{p['a']}*{ambient}))"
    if kind == "thermistor":
        return f"({p['r0']}*exp({p['b']}*(1/({ambient}+{KELVIN})-1/({temp}+{KELVIN}))))"
    if kind == "varistor":
        return f"(1/({p['k']}*{power(v, p['n'] - 1)}))"
    if kind == "time":
        rt = resistance("standard", p, v, temp, time, ambient)
        ramp = f"(1-{time}/{p['ts']})*{rt}" if p["decreasing"] else f"({time}/{p['ts']})*{rt}"
        return f"min(max({ramp},1),{rt})"
    raise ValueError(kind)


def current(kind, p, v, temp, time, ambient):
    """The element's current for the voltage v across it, as an ngspice expression."""
    if kind == "varistor":
        return f"{p['k']}*{power(v, p['n'])}"
    return f"{v}/{resistance(kind, p, v, temp, time, ambient)}"


def heats(kind, p):
    """Whether the step changes the instance's temperature."""
    return kind == "thermistor" or (kind in ("standard", "time") and p["h"] != 0 and p["s"] != 0)


def heating(kind, p, pw, temp, ambient, dt):
    """The control-language expression of the instance's next temperature, from the power pw
    dissipated in the step and the temperature temp it was taken at; None when the step leaves
    the temperature as it is (a varistor, or no Newton cooling)."""
    if not heats(kind, p):
        return None
    if kind == "thermistor":
        return f"{ambient} + {pw}*{p['rth']}"
    span = dt + p["tau"]
    return f"{pw}*{dt}/({p['h']}*{p['s']}*{span}) + ({ambient}*{dt} + {temp}*{p['tau']})/{span}"


def run_deck(path, text, timeout=300):
    """Runs the deck in batch mode. Its control script prints `k` to begin each step, then the
    step's values (`print k a b ...`); returns {k: {name: value}} and the finished process."""
    with open(path, "w") as f:
        f.write(text)
    done = subprocess.run(["ngspice", "-b", path], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=timeout)
    steps = {}
    step = None
    for line in done.stdout.splitlines():
        m = re.match(r"\s*(?:\w+\.)?(\w+) = (\S+)$", line)
        if not m:
            continue
        if m.group(1) == "k":
            step = steps.setdefault(int(float(m.group(2))), {})
        elif step is not None:
            step[m.group(1)] = float(m.group(2))
    return steps, done


def agree(a, b, scale, tolerance=TOLERANCE):
    """a and b agree within `tolerance` relative, or within 1e-15 of the quantity's scale over
    the whole run (a value that crosses zero)."""
    return abs(a - b) <= tolerance * max(abs(a), abs(b)) + 1e-15 * scale


def relative(a, b):
    return abs(a - b) / max(abs(a), abs(b), 1e-300)

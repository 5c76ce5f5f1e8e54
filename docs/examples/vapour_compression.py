"""A vapour-compression cycle with a zeotropic blend, and its glide plotted.

    python3 docs/examples/vapour_compression.py [profiles.png]

Runs the cycle of a propane-isobutane blend (zeot.vapour_compression),
prints its state points and figures, and draws the temperature of the
refrigerant along the evaporator and the condenser against the heat per
kilogram: the glide of the blend is the slope through the two-phase part.
Needs the zeot package (python/ on PYTHONPATH, or installed); the plot needs
matplotlib (Debian: python3-matplotlib).
"""

import sys

import zeot

REFRIGERANT = {"propane": 0.5, "isobutane": 0.5}


def cycle():
    """The cycle: evaporator dew point -10 C, condenser bubble point 40 C,
    5 K superheat, 2 K subcooling, isentropic efficiency 0.7."""
    return zeot.vapour_compression(zeot.Mixture(REFRIGERANT), evaporator=263.15,
                                   condenser=313.15, superheat=5.0, subcooling=2.0,
                                   efficiency=0.7)


def table(c):
    lines = ["%-21s %8s %9s %10s %8s %8s" % ("point", "T/K", "P/kPa", "h/(kJ/kg)", "beta",
                                           "rho")]
    for p in c.points:
        lines.append("%-21s %8.2f %9.1f %10.2f %8.4f %8.2f" % (
            p.name, p.T, p.P / 1e3, p.h_mass / 1e3, p.vapour_fraction, p.density))
    lines.append("COP (cooling, heating): %.3f, %.3f" % (c.cop_cooling, c.cop_heating))
    lines.append("glide: evaporator %.2f K (of %.2f K), condenser %.2f K" % (
        c.evaporator_glide, c.evaporator_saturation_glide, c.condenser_glide))
    lines.append("volumetric capacity: %.0f kJ/m3, discharge %.1f K" % (
        c.volumetric_capacity / 1e3, c.discharge_temperature))
    return "\n".join(lines)


def plot(c, path):
    import matplotlib

    matplotlib.use("Agg")  # no display needed
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(8, 5))
    for profile, colour, label in ((c.evaporator, "#1f5fbf", "evaporator"),
                                   (c.condenser, "#d0432b", "condenser")):
        ax.plot([h / 1e3 for h in profile.h_mass], profile.T, "-o", ms=3, color=colour,
                label="%s at %.0f kPa" % (label, profile.P / 1e3))
    ax.set_xlabel("Specific enthalpy h / (kJ/kg)")
    ax.set_ylabel("Temperature T / K")
    ax.set_title("Glide of " + " + ".join("%s %g" % kv for kv in REFRIGERANT.items()),
                 fontsize=11)
    ax.grid(True, color="#e4e4e4")
    ax.legend(loc="best", fontsize=9)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(argv):
    path = argv[1] if len(argv) > 1 else "profiles.png"
    c = cycle()
    print(table(c))
    try:
        plot(c, path)
    except ImportError:
        print("no plot: matplotlib is not installed (python3-matplotlib)")
        return 0
    print("plot written to", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""The phase envelope of a light-hydrocarbon mixture, plotted with matplotlib.

    python3 docs/examples/envelope_plot.py [envelope.png]

Traces the envelope with three quality lines (zeot.envelope), prints its
special points and draws the dew and bubble branches (and the limit of the
two-phase region where it joins them), the quality lines, the critical point,
the cricondenbar and the cricondentherm into a PNG (or any
format matplotlib writes, by the file's extension). Needs the zeot package
(python/ on PYTHONPATH, or installed) and matplotlib (Debian: python3-matplotlib).
"""

import sys

import zeot

MIXTURE = {"ethane": 0.40, "propane": 0.30, "n-butane": 0.30}
QUALITY_LINES = (0.1, 0.25, 0.5)


def trace():
    """The envelope of MIXTURE with the quality lines of QUALITY_LINES."""
    return zeot.envelope(zeot.Mixture(MIXTURE), quality_lines=QUALITY_LINES)


def summary(env):
    lines = []
    for name in ("critical", "eos_critical", "cricondenbar", "cricondentherm"):
        p = getattr(env, name)
        if p.found:
            lines.append("%-15s T = %7.2f K   P = %6.3f MPa" % (name, p.T, p.P / 1e6))
        else:
            lines.append("%-15s not found" % name)
    return "\n".join(lines)


def plot(env, path):
    import matplotlib

    matplotlib.use("Agg")  # no display needed
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(8, 5.6))
    saturation = env.kind == zeot.POINT_SATURATION
    for branch, colour, label in ((zeot.BRANCH_DEW, "#d0432b", "dew curve"),
                                  (zeot.BRANCH_BUBBLE, "#1f5fbf", "bubble curve")):
        on = (env.branch == branch) & saturation
        ax.plot(env.T[on], env.P[on] / 1e6, color=colour, lw=2, label=label)
    # Where the branches end before a critical point, the limit of the
    # two-phase region joins them (with the branch point at either end).
    limit = [i for i in range(len(env.T)) if not saturation[i]]
    if limit:
        span = slice(max(limit[0] - 1, 0), limit[-1] + 2)
        ax.plot(env.T[span], env.P[span] / 1e6, "-.", color="#5c3a1e", lw=2,
                label="limit of the two-phase region")
    for line in env.quality_lines:
        ax.plot(line.T, line.P / 1e6, "--", lw=1.2,
                label="vapour fraction %g / %g" % (line.vapour_fraction,
                                                   1 - line.vapour_fraction))
    for name, marker in (("critical", "o"), ("cricondenbar", "^"), ("cricondentherm", "D")):
        p = getattr(env, name)
        if p.found:
            ax.plot(p.T, p.P / 1e6, marker, color="black", ms=7)
            ax.annotate(name, (p.T, p.P / 1e6), textcoords="offset points", xytext=(8, 6))
    ax.set_xlabel("Temperature T / K")
    ax.set_ylabel("Pressure P / MPa")
    ax.set_title("Phase envelope: " + " + ".join("%s %g" % kv for kv in MIXTURE.items()),
                 fontsize=11)
    ax.grid(True, color="#e4e4e4")
    ax.legend(loc="best", fontsize=9)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(argv):
    path = argv[1] if len(argv) > 1 else "envelope.png"
    env = trace()
    print(summary(env))
    plot(env, path)
    print("plot written to", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

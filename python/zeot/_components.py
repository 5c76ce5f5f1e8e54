"""The data bank of 48 components: names, aliases and constants.

The native library publishes no name table, so the package carries the data
bank's names and constants itself, in the stored units of the data bank and
with the same conversions to SI as the C++ interface. The test
``test_components.py`` checks this table and the alias table, entry by entry,
against the library's sources.
"""

import collections
import operator

from ._errors import ERROR_UNKNOWN_COMPONENT, REFUSED_ID, Error

DATA_BANK_SIZE = 48
MAX_MIXTURE_SIZE = 20

# id, data-bank name ("" for the unnamed ids 40 and 41), then in the stored
# units: Tc (K), Pc (atm), M (g/mol), Tb (K), enthalpy of vaporisation at Tb
# (cal/mol), ideal-gas Cp = A + B T + C T^2 + D/T^2 (cal/(mol K) units),
# Riedel factor alpha_c, parachor ((cm3/mol)(dyn/cm)^(1/4)).
# fmt: off
_BANK = (
    (1, "helium", 5.2, 2.275, 4.0026, 4.2, 35.4, 4.967, 0.0, 0.0, 0.0, 4.74, 20.62),
    (2, "normal hydrogen", 33.3, 12.8, 2.016, 20.35, 219.4, 5.151883, 0.00978, -1.04e-05, -4203.55, 4.74, 34.2),
    (3, "nitrogen", 126.3, 33.7, 28.013, 77.4, 1360.0, 6.999, -0.0005, 1.4e-06, -108.8, 6.07, 60.2),
    (4, "carbon monoxide", 133.0, 34.5, 28.01, 81.7, 1458.3, 7.0067, -0.0005, 1.5e-06, -116.8, 6.04, 63.19),
    (5, "argon", 150.7, 47.98, 39.948, 87.3, 1554.2, 4.967, 0.0, 0.0, 0.0, 5.95, 52.41),
    (6, "oxygen", 154.8, 50.13, 31.9988, 90.2, 1670.3, 7.0584, -0.0015, 4.6e-06, -204.5, 6.035, 53.55),
    (7, "methane", 190.7, 45.8, 16.042, 111.7, 2016.9, 8.4207, -0.0069, 2.5e-05, -448.6, 5.86, 73.03),
    (8, "ethylene", 283.1, 50.5, 28.052, 169.3, 3259.8, 6.482, 0.0066, 2.2e-05, 3092.6, 6.18, 100.08),
    (9, "ethane", 305.4, 48.2, 30.068, 184.6, 3599.2, 5.9374, 0.02223, 4.7e-06, 2557.1, 6.28, 110.8),
    (10, "propylene", 365.1, 45.4, 42.078, 225.5, 4398.2, 5.3368, 0.03491, -3e-06, 2246.3, 6.4, 139.31),
    (11, "propane", 369.9, 42.0, 44.094, 230.9, 4593.3, 5.1817, 0.04003, -6.8e-06, 3061.7, 6.54, 145.92),
    (12, "1-butene", 419.6, 39.7, 56.104, 267.1, 5423.6, 1.0728, 0.07472, -3e-05, -17378.9, 6.74, 177.19),
    (13, "n-butane", 425.2, 37.5, 58.12, 272.7, 5501.9, 8.5039, 0.04749, -1.3e-05, -2.4e-05, 6.77, 190.42),
    (14, "isobutane", 408.1, 36.0, 58.12, 261.5, 5211.0, 3.9141, 0.06917, -1e-05, 1076.3, 6.71, 188.8),
    (15, "n-pentane", 469.5, 33.3, 72.146, 309.3, 6341.3, 2.398, 0.09427, -2e-05, 4589.9, 7.03, 231.0),
    (16, "isopentane", 460.4, 32.9, 72.146, 301.0, 6030.6, 2.398, 0.09427, -2e-05, 4589.9, 6.87, 227.4),
    (17, "n-hexane", 507.3, 29.9, 86.172, 342.1, 7095.1, 1.54377, 0.12565, -5.01e-05, -24693.0, 7.27, 271.0),
    (18, "n-heptane", 540.3, 27.0, 100.198, 371.6, 7468.2, 1.66021, 0.14657, -5.95e-05, -28946.3, 7.27, 311.0),
    (19, "n-octane", 568.6, 24.6, 114.224, 398.9, 8511.6, 2.03916, 0.16632, -6.75e-05, -35921.9, 7.76, 351.0),
    (20, "n-nonane", 594.6, 22.5, 128.25, 424.0, 9081.4, 1.84714, 0.1883, -7.78e-05, -32955.8, 7.94, 391.0),
    (21, "n-decane", 617.6, 20.8, 142.276, 447.3, 9709.5, 2.46777, 0.20701, -8.47e-05, -42728.6, 8.18, 431.0),
    (22, "carbon dioxide", 304.2, 72.9, 44.01, 194.7, 4076.3, 5.5004, 0.01198, -3e-06, 2372.5, 6.92, 77.01),
    (23, "hydrogen sulfide", 373.6, 88.9, 34.076, 212.8, 4463.6, 7.8087, -0.0002, 4.6e-06, 1186.0, 6.25, 83.83),
    (24, "acetylene", 309.5, 61.6, 26.036, 189.6, 4258.8, 3.7499, 0.02776, -2e-05, 5135.5, 6.94, 88.53),
    (25, "xenon", 289.7, 58.0, 131.3, 165.2, 3061.6, 4.967, 0.0, 0.0, 0.0, 5.83, 82.9),
    (26, "krypton", 209.4, 54.3, 83.8, 120.0, 2285.1, 4.967, 0.0, 0.0, 0.0, 5.94, 70.14),
    (27, "neon", 44.5, 26.9, 20.183, 27.1, 460.2, 4.967, 0.0, 0.0, 0.0, 5.66, 24.9),
    (28, "ortho-hydrogen", 33.3, 12.8, 2.016, 20.35, 219.4, 5.151883, 0.00978, -1.04e-05, -4203.55, 4.74, 34.2),
    (29, "para-hydrogen", 33.3, 12.8, 2.016, 20.35, 219.4, 5.151883, 0.00978, -1.04e-05, -4203.55, 4.74, 34.2),
    (30, "tetrafluoromethane", 227.7, 36.96, 88.0, 145.15, 3025.36, 0.7444756, 0.057798, -4.160174e-05, -34115.1, 6.66, 113.4),
    (31, "ammonia", 405.4, 111.52, 17.03, 239.8, 5748.4, 7.70314, 0.0003571, 8.147e-06, 711.2456, 7.0, 60.66),
    (32, "n-undecane", 640.0, 19.2, 156.3, 469.0, 10284.0, 2.83135, 0.22678, -9.27e-05, -47530.9, 8.37, 471.0),
    (33, "n-dodecane", 659.0, 17.9, 170.33, 489.5, 10757.0, 2.14946, 0.25089, -0.000105, -42166.4, 8.54, 511.0),
    (34, "n-tridecane", 677.0, 17.0, 184.36, 508.6, 11401.0, 3.19004, 0.26824, -0.000111, -58743.3, 8.81, 551.0),
    (35, "n-tetradecane", 694.0, 16.0, 198.38, 526.8, 10724.0, 2.773525, 0.29094, -0.000122, -51237.6, 8.31, 594.6),
    (36, "n-pentadecane", 710.0, 15.0, 212.41, 543.8, 12334.0, 3.036556, 0.311319, -0.000131, -58972.1, 9.14, 634.9),
    (37, "n-hexadecane", 717.0, 14.0, 226.44, 560.0, 13348.0, 4.401034, 0.326611, -0.000134, -74547.6, 9.79, 675.2),
    (38, "n-heptadecane", 735.0, 13.0, 240.46, 575.0, 13166.0, 3.669582, 0.351199, -0.000147, -69177.5, 9.5, 715.2),
    (39, "n-octadecane", 756.0, 13.0, 254.49, 589.3, 13406.0, 3.687536, 0.372473, -0.000157, -71024.1, 9.41, 755.8),
    (40, "", 768.0, 30.6, 165.506, 535.0, 0.0, -21.9617, 0.51428, -0.000621, 0.0, 7.7, 0.0),
    (41, "", 887.0, 19.77, 272.0, 663.0, 0.0, 39.51138, 0.314817, -0.000269, 0.0, 9.328, 0.0),
    (42, "benzene", 562.1, 48.6, 78.11, 353.3, 7450.7, -5.2333, 0.1019, -5.04e-05, -93552.6, 6.83, 206.75),
    (43, "1,3-butadiene", 425.0, 42.7, 54.1, 268.49, 5492.02, -0.116, 0.07649, -3.89e-05, -20698.0, 6.74, 105.2),
    (44, "acetone", 509.1, 47.0, 58.08, 329.57, 7341.18, -0.28165, 0.06426, -2.57e-05, 111778.0, 7.3, 158.89),
    (45, "water", 647.12, 217.617, 18.016, 373.2, 9894.0, 8.157954, -0.0007572, 2.784e-06, -62.5227, 7.404, 52.0),
    (46, "toluene", 592.0, 41.6, 92.143, 383.6, 6630.4, -4.421, 0.11828, -5.54e-05, -89182.0, 7.12, 246.71),
    (47, "methanol", 512.6, 79.9, 32.042, 337.9, 8767.3, 3.62, 0.0249, -7.05e-06, 0.0, 8.59, 88.47),
    (48, "carbonyl sulfide", 375.0, 58.0, 60.07, 222.9, 4384.1, 4.485243, 0.0022234, -1.447e-05, 4632.576, 6.299, 118.4),)

# Other accepted names of an identifier, as written in listings; the data-bank
# name itself is always accepted and not repeated here.
_ALIASES = {
    1: ("He",),
    2: ("H2", "hydrogen", "n-H2"),
    3: ("N2",),
    4: ("CO",),
    5: ("Ar",),
    6: ("O2",),
    7: ("CH4", "C1", "R50"),
    8: ("C2H4", "ethene", "R1150"),
    9: ("C2H6", "C2", "R170"),
    10: ("C3H6", "propene", "R1270"),
    11: ("C3H8", "C3", "R290"),
    12: ("butene", "but-1-ene"),
    13: ("nC4", "butane", "R600"),
    14: ("iC4", "i-butane", "2-methylpropane", "R600a"),
    15: ("nC5", "pentane", "R601"),
    16: ("iC5", "i-pentane", "2-methylbutane", "R601a"),
    17: ("nC6", "hexane"),
    18: ("nC7", "heptane"),
    19: ("nC8", "octane"),
    20: ("nC9", "nonane"),
    21: ("nC10", "decane"),
    22: ("CO2", "R744"),
    23: ("H2S", "hydrogen sulphide"),
    24: ("C2H2", "ethyne"),
    25: ("Xe",),
    26: ("Kr",),
    27: ("Ne",),
    28: ("o-H2", "orthohydrogen"),
    29: ("p-H2", "parahydrogen"),
    30: ("CF4", "R14"),
    31: ("NH3", "R717"),
    32: ("nC11", "undecane"),
    33: ("nC12", "dodecane"),
    34: ("nC13", "tridecane"),
    35: ("nC14", "tetradecane"),
    36: ("nC15", "pentadecane"),
    37: ("nC16", "hexadecane"),
    38: ("nC17", "heptadecane"),
    39: ("nC18", "octadecane"),
    42: ("C6H6",),
    43: ("butadiene", "C4H6"),
    44: ("propanone", "C3H6O"),
    45: ("H2O", "R718"),
    46: ("C7H8", "methylbenzene"),
    47: ("MeOH", "CH3OH"),
    48: ("COS", "OCS", "carbonyl sulphide"),}
# fmt: on

ComponentInfo = collections.namedtuple(
    "ComponentInfo",
    [
        "id",                     # identifier 1..48
        "name",                   # data-bank name ("methane"); "" for ids 40 and 41
        "aliases",                # other accepted names, a tuple of str
        "critical_temperature",   # K
        "critical_pressure",      # Pa (stored atm * 101325)
        "molar_mass",             # kg/mol (stored g/mol / 1000)
        "boiling_temperature",    # K, normal boiling point (ideal-gas reference)
        "vaporisation_enthalpy",  # J/mol at the boiling point (stored cal/mol * 4.1868)
        "riedel_factor",          # Riedel's alpha_c, dimensionless
        "parachor",               # Macleod-Sugden parachor, (cm3/mol)(dyn/cm)^(1/4)
    ],
)
ComponentInfo.__doc__ = "One data-bank entry, in SI units."


def _info(row):
    id_, name, Tc, Pc_atm, M, Tb, dHv_cal, _A, _B, _C, _D, alpha_c, parachor = row
    return ComponentInfo(
        id=id_,
        name=name,
        aliases=_ALIASES.get(id_, ()),
        critical_temperature=Tc,
        critical_pressure=Pc_atm * 101325.0,
        molar_mass=M / 1000.0,
        boiling_temperature=Tb,
        vaporisation_enthalpy=dHv_cal * 4.1868,
        riedel_factor=alpha_c,
        parachor=parachor,
    )


_INFOS = tuple(_info(row) for row in _BANK)


def name_key(name):
    """The form in which names are compared: ASCII lower case, with blanks,
    tabs, hyphens and underscores dropped ("n-Butane" and "nbutane" match)."""
    kept = (ch for ch in name if ch not in " \t-_")
    return "".join(ch.lower() if "A" <= ch <= "Z" else ch for ch in kept)


# Lookup keys: data-bank names first, then the aliases.
_BY_NAME = {}
for _c in _INFOS:
    if _c.name:
        _BY_NAME.setdefault(name_key(_c.name), _c.id)
_BY_ALIAS = {}
for _id, _names in _ALIASES.items():
    for _alias in _names:
        _BY_ALIAS.setdefault(name_key(_alias), _id)


def components():
    """The 48 entries of the data bank, in identifier order."""
    return list(_INFOS)


def component(id):
    """The entry of identifier id (1..48); raises Error(501) otherwise."""
    id = operator.index(id)
    if not 1 <= id <= DATA_BANK_SIZE:
        raise Error(REFUSED_ID)
    return _INFOS[id - 1]


def component_id(name):
    """Identifier of a component name. Accepted, case-insensitive and with
    blanks, hyphens and underscores ignored: the data-bank name ("n-butane"),
    an alias ("nC4", "CO2", "H2O", "MeOH", ...), or the identifier written as
    "13", "#13" or "id13" (the only way to name the unnamed ids 40 and 41).
    Raises Error(ERROR_UNKNOWN_COMPONENT) for anything else, Error(501) for an
    identifier form outside 1..48."""
    key = name_key(name)
    if key:
        digits = key
        if digits.startswith("#"):
            digits = digits[1:]
        elif digits.startswith("id"):
            digits = digits[2:]
        if digits and all("0" <= ch <= "9" for ch in digits):
            id_ = int(digits) if len(digits) <= 4 else 0
            if not 1 <= id_ <= DATA_BANK_SIZE:
                raise Error(REFUSED_ID)
            return id_
        if key in _BY_NAME:
            return _BY_NAME[key]
        if key in _BY_ALIAS:
            return _BY_ALIAS[key]
    raise Error(
        ERROR_UNKNOWN_COMPONENT,
        "Unknown component '%s': not a data-bank name, an alias or an identifier 1 to 48." % name,
    )


def component_name(id):
    """The data-bank name of identifier id, or "#40" / "#41" for the unnamed
    entries; raises Error(501) for an identifier outside 1..48."""
    c = component(id)
    return c.name if c.name else "#%d" % c.id

"""The data bank of 48 components: names, aliases and constants.

The native library is the one home of the data bank: the names, the aliases,
the lookup of a name and the constants in SI units are read through its C
functions (zeot_component_count, zeot_component_info, zeot_component_name,
zeot_component_alias, zeot_component_id of zeot.h), so that the package, the
C++ interface and every other caller see the same table. The library is
loaded on the first call that needs it.
"""

import collections
import ctypes
import operator
import threading

from ._errors import ERROR_UNKNOWN_COMPONENT, REFUSED_ID, Error

DATA_BANK_SIZE = 48
MAX_MIXTURE_SIZE = 20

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


def _library():
    from ._library import library

    return library()


def _read_entry(lib, id_):
    """(ComponentInfo, display name, Cp coefficients) of id_ from the library."""
    from ._library import ComponentRecord

    record = ComponentRecord()
    status = lib.zeot_component_info(id_, ctypes.byref(record))
    if status != 0:
        raise Error(status)
    aliases = []
    for index in range(record.alias_count):
        status, alias = lib.text(lib.zeot_component_alias, id_, index)
        if status != 0:
            raise Error(status)
        aliases.append(alias)
    status, display_name = lib.text(lib.zeot_component_name, id_)
    if status != 0:
        raise Error(status)
    info = ComponentInfo(
        id=record.id,
        name=record.name.decode("utf-8"),
        aliases=tuple(aliases),
        critical_temperature=record.critical_temperature,
        critical_pressure=record.critical_pressure,
        molar_mass=record.molar_mass,
        boiling_temperature=record.boiling_temperature,
        vaporisation_enthalpy=record.vaporisation_enthalpy,
        riedel_factor=record.riedel_factor,
        parachor=record.parachor,
    )
    heat_capacity = (record.cp_a, record.cp_b, record.cp_c, record.cp_d)
    return info, display_name, heat_capacity


# The table as the library reports it, read once: id -> (ComponentInfo,
# display name, ideal-gas Cp coefficients).
_lock = threading.Lock()
_table = None


def _entries():
    global _table
    if _table is None:
        with _lock:
            if _table is None:
                lib = _library()
                count = ctypes.c_int32(0)
                status = lib.zeot_component_count(ctypes.byref(count))
                if status != 0:
                    raise Error(status)
                if count.value != DATA_BANK_SIZE:
                    raise RuntimeError(
                        "the zeot library reports %d components, the package expects %d"
                        % (count.value, DATA_BANK_SIZE)
                    )
                _table = tuple(_read_entry(lib, id_) for id_ in range(1, DATA_BANK_SIZE + 1))
    return _table


def _entry(id):
    id = operator.index(id)
    if not 1 <= id <= DATA_BANK_SIZE:
        raise Error(REFUSED_ID)
    return _entries()[id - 1]


def components():
    """The 48 entries of the data bank, in identifier order."""
    return [info for info, _, _ in _entries()]


def component(id):
    """The entry of identifier id (1..48); raises Error(501) otherwise."""
    return _entry(id)[0]


def heat_capacity(id):
    """Coefficients (a, b, c, d) of the ideal-gas heat capacity of identifier
    id, Cp = a + b T + c T^2 + d / T^2 in J/(mol K) with T in K (the stored
    calorie values * 4.1868); raises Error(501) for an identifier outside
    1..48."""
    return _entry(id)[2]


def component_id(name):
    """Identifier of a component name. Accepted, case-insensitive and with
    blanks, hyphens and underscores ignored: the data-bank name ("n-butane"),
    an alias ("nC4", "CO2", "H2O", "MeOH", ...), or the identifier written as
    "13", "#13" or "id13" (the only way to name the unnamed ids 40 and 41).
    Raises Error(ERROR_UNKNOWN_COMPONENT) for anything else, Error(501) for an
    identifier form outside 1..48. The rules are the library's
    (zeot_component_id)."""
    if not isinstance(name, str):
        raise TypeError("a component name must be a str, not %r" % (name,))
    status = ERROR_UNKNOWN_COMPONENT
    found = ctypes.c_int32(0)
    # A NUL would end the C string early: such a text names nothing.
    if "\0" not in name:
        status = _library().zeot_component_id(name.encode("utf-8", "surrogatepass"),
                                               ctypes.byref(found))
    if status == 0:
        return found.value
    if status == ERROR_UNKNOWN_COMPONENT:
        message = (
            "Unknown component '%s': not a data-bank name, an alias or an identifier 1 to 48."
            % name
        )
        close = closest_names(name)
        if close:
            quoted = ["'%s'" % c for c in close]
            if len(quoted) > 1:
                quoted = [", ".join(quoted[:-1]), quoted[-1]]
            message += " Did you mean %s?" % " or ".join(quoted)
        raise Error(ERROR_UNKNOWN_COMPONENT, message)
    raise Error(status)


def _name_key(name):
    """The form in which names are compared: lower case, without blanks, tabs,
    hyphens and underscores (the library's rule)."""
    return "".join(ch.lower() if "A" <= ch <= "Z" else ch
                   for ch in name if ch not in " \t-_")


def _edit_distance(a, b):
    """Levenshtein distance (insertions, deletions, substitutions)."""
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            above = row[j]
            row[j] = min(above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = above
    return row[len(b)]


def closest_names(name):
    """The data-bank names or aliases closest to an unknown name, as the C++
    interface finds them: the edit distance of the compared forms, at most a
    third of the name's length (at least 1, at most 3); those at the least
    distance found, at most three, in identifier order; [] when none is close."""
    key = _name_key(name)
    if not key:
        return []
    limit = min(max(len(key) // 3, 1), 3)
    found = []
    for info in components():
        spellings = ([info.name] if info.name else []) + list(info.aliases)
        best, best_text = limit + 1, None
        for text in spellings:
            d = _edit_distance(key, _name_key(text))
            if d < best:
                best, best_text = d, text
        if best <= limit:
            found.append((best, best_text))
    if not found:
        return []
    least = min(d for d, _ in found)
    return [text for d, text in found if d == least][:3]


def component_name(id):
    """The data-bank name of identifier id, or "#40" / "#41" for the unnamed
    entries; raises Error(501) for an identifier outside 1..48."""
    return _entry(id)[1]

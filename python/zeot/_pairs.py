"""Interaction parameters a Mixture carries: the data bank's values of a pair,
the caller's overrides (pair factors, special pairs, K-value correction
pairs), their JSON file (the C++ Mixture's format, read and written by
both), and their form for the library's _with_pairs C functions
(struct zeot_pairs of zeot.h). docs/interaction-parameters.md describes
them."""

import ctypes
import dataclasses
import enum
import json
import math
import threading

from ._components import component_id, component_name
from ._errors import Error

ERROR_PAIR_DATA = 602
_REFUSED_ID = 501


class SpecialPairForm(str, enum.Enum):
    """How a special pair sets its cross interaction."""

    energies = "energies"        # the interaction energies C12, C21 given directly
    pair_factor = "pair_factor"  # a pair factor linear in T


@dataclasses.dataclass
class PairFactor:
    """The pair factor of the unordered pair (id1, id2) (dimensionless; 1.0
    leaves the cross energy of the mixing rule uncorrected)."""

    id1: int
    id2: int
    value: float = 1.0


@dataclasses.dataclass
class SpecialPair:
    """A special pair of (id1, id2): an NRTL alpha = alpha + alpha_T T with
    the energies C12 = energy_12 + energy_12_T T (J/mol, of id1 around id2)
    and C21 (``form`` energies), or a pair factor factor + factor_T T
    (``form`` pair_factor). Its presence is ``present``, not a value: alpha 0
    is an ordinary value of a present pair; ``present=False`` removes the
    bank's special pair of those components."""

    id1: int
    id2: int
    present: bool = True
    form: SpecialPairForm = SpecialPairForm.energies
    alpha: float = 0.0
    alpha_T: float = 0.0       # 1/K
    energy_12: float = 0.0     # J/mol
    energy_12_T: float = 0.0   # J/(mol K)
    energy_21: float = 0.0     # J/mol
    energy_21_T: float = 0.0   # J/(mol K)
    factor: float = 1.0
    factor_T: float = 0.0      # 1/K


@dataclasses.dataclass
class KCorrection:
    """The K-value correction of the ordered pair (id1, id2): the K-value of
    id1 in the presence of id2 raised to sum_j x_j f_j, f = p1 + p2 tanh(p4
    (T - p3)) (p3 in K, p4 in 1/K). ``present=False`` removes the bank's."""

    id1: int
    id2: int
    present: bool = True
    p1: float = 1.0
    p2: float = 0.0
    p3: float = 0.0
    p4: float = 0.0


# ---- struct zeot_pairs and its members (zeot.h) ----

class _CPairFactor(ctypes.Structure):
    _fields_ = [("id1", ctypes.c_int32), ("id2", ctypes.c_int32), ("value", ctypes.c_double)]


_SPECIAL_VALUES = ("alpha", "alpha_T", "energy_12", "energy_12_T", "energy_21", "energy_21_T",
                   "factor", "factor_T")
_K_VALUES = ("p1", "p2", "p3", "p4")


class _CSpecialPair(ctypes.Structure):
    _fields_ = ([("id1", ctypes.c_int32), ("id2", ctypes.c_int32),
                 ("present", ctypes.c_int32), ("form", ctypes.c_int32)]
                + [(name, ctypes.c_double) for name in _SPECIAL_VALUES])


class _CKCorrection(ctypes.Structure):
    _fields_ = ([("id1", ctypes.c_int32), ("id2", ctypes.c_int32),
                 ("present", ctypes.c_int32), ("reserved", ctypes.c_int32)]
                + [(name, ctypes.c_double) for name in _K_VALUES])


class _CPairs(ctypes.Structure):
    _fields_ = [("factor_count", ctypes.c_int32), ("special_count", ctypes.c_int32),
                ("k_count", ctypes.c_int32), ("reserved", ctypes.c_int32),
                ("factors", ctypes.POINTER(_CPairFactor)),
                ("special_pairs", ctypes.POINTER(_CSpecialPair)),
                ("k_corrections", ctypes.POINTER(_CKCorrection))]


_FORM_CODES = {SpecialPairForm.energies: 0, SpecialPairForm.pair_factor: 1}


def _c_pairs(factors, special_pairs, k_corrections):
    """(struct, arrays): the struct zeot_pairs of the lists and the arrays it
    points into (kept alive with it)."""
    fa = (_CPairFactor * max(len(factors), 1))(
        *[_CPairFactor(f.id1, f.id2, f.value) for f in factors])
    sa = (_CSpecialPair * max(len(special_pairs), 1))(
        *[_CSpecialPair(p.id1, p.id2, 1 if p.present else 0,
                        _FORM_CODES.get(p.form, -1),
                        *[getattr(p, name) for name in _SPECIAL_VALUES])
          for p in special_pairs])
    ka = (_CKCorrection * max(len(k_corrections), 1))(
        *[_CKCorrection(c.id1, c.id2, 1 if c.present else 0, 0,
                        *[getattr(c, name) for name in _K_VALUES])
          for c in k_corrections])
    s = _CPairs(len(factors), len(special_pairs), len(k_corrections), 0,
                ctypes.cast(fa, ctypes.POINTER(_CPairFactor)),
                ctypes.cast(sa, ctypes.POINTER(_CSpecialPair)),
                ctypes.cast(ka, ctypes.POINTER(_CKCorrection)))
    return s, (fa, sa, ka)


# ---- the library's functions of pair data ----

_bound_lock = threading.Lock()


def _c_function(name, argtypes):
    from ._library import c_function

    return c_function(name, argtypes)


def _bank_function(name, record):
    return _c_function(name, [ctypes.c_int32, ctypes.c_int32, ctypes.POINTER(record)])


def bank_pair_factor(id1, id2):
    value = ctypes.c_double(0.0)
    status = _bank_function("zeot_bank_pair_factor", ctypes.c_double)(id1, id2, value)
    if status != 0:
        raise Error(status)
    return value.value


def bank_special_pair(id1, id2):
    """The bank's special pair of (id1, id2) from id1's side, or None."""
    r = _CSpecialPair()
    status = _bank_function("zeot_bank_special_pair", _CSpecialPair)(id1, id2, r)
    if status != 0:
        raise Error(status)
    if not r.present:
        return None
    form = SpecialPairForm.pair_factor if r.form == 1 else SpecialPairForm.energies
    return SpecialPair(id1, id2, True, form, *[getattr(r, name) for name in _SPECIAL_VALUES])


def bank_k_correction(id1, id2):
    """The bank's K-value correction of the ordered pair, or None."""
    r = _CKCorrection()
    status = _bank_function("zeot_bank_k_correction", _CKCorrection)(id1, id2, r)
    if status != 0:
        raise Error(status)
    if not r.present:
        return None
    return KCorrection(id1, id2, True, *[getattr(r, name) for name in _K_VALUES])


def _check(ids, factors, special_pairs, k_corrections):
    """zeot_pairs_check on the lists for the mixture's ids: raises the
    library's refusal with its sentence naming the pair."""
    f = _c_function("zeot_pairs_check",
                    [ctypes.c_int32, ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(_CPairs),
                     ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_int32)])
    s, keep = _c_pairs(factors, special_pairs, k_corrections)
    id_array = (ctypes.c_int32 * max(len(ids), 1))(*ids)
    buffer = ctypes.create_string_buffer(1024)
    length = ctypes.c_int32(0)
    status = f(len(ids), id_array, ctypes.byref(s), buffer, len(buffer), ctypes.byref(length))
    del keep
    if status != 0:
        raise Error(status, buffer.value.decode("utf-8") or None)


# ---- the overrides of one mixture ----

class Overrides:
    """The overrides of one Mixture, in the order set, with their struct
    zeot_pairs made once per change."""

    __slots__ = ("factors", "special_pairs", "k_corrections", "_c")

    def __init__(self, factors=(), special_pairs=(), k_corrections=()):
        self.factors = [dataclasses.replace(f) for f in factors]
        self.special_pairs = [dataclasses.replace(p) for p in special_pairs]
        self.k_corrections = [dataclasses.replace(c) for c in k_corrections]
        self._c = None

    def copy(self):
        return Overrides(self.factors, self.special_pairs, self.k_corrections)

    def empty(self):
        return not (self.factors or self.special_pairs or self.k_corrections)

    def __eq__(self, other):
        return (isinstance(other, Overrides) and self.factors == other.factors
                and self.special_pairs == other.special_pairs
                and self.k_corrections == other.k_corrections)

    def __getstate__(self):
        return (self.factors, self.special_pairs, self.k_corrections)

    def __setstate__(self, state):
        self.factors, self.special_pairs, self.k_corrections = state
        self._c = None

    def c_pairs(self):
        """(struct zeot_pairs, arrays it points into)."""
        c = self._c
        if c is None:
            c = _c_pairs(self.factors, self.special_pairs, self.k_corrections)
            self._c = c
        return c


def _same_unordered(a1, a2, b1, b2):
    return (a1 == b1 and a2 == b2) or (a1 == b2 and a2 == b1)


def _oriented(p, id1):
    """A special pair seen from id1's side."""
    if p.id1 == id1:
        return dataclasses.replace(p)
    return dataclasses.replace(p, id1=p.id2, id2=p.id1, energy_12=p.energy_21,
                               energy_12_T=p.energy_21_T, energy_21=p.energy_12,
                               energy_21_T=p.energy_12_T)


def check_pair(mixture, id1, id2):
    """Error(501) for an identifier that is not a component of the mixture,
    Error(602) for a pair of one component (the C++ interface's sentences)."""
    for id_ in (id1, id2):
        if id_ not in mixture.ids:
            raise Error(_REFUSED_ID, "Refused: identifier %d is not a component of the "
                                     "mixture %s." % (id_, mixture.to_string()))
    if id1 == id2:
        raise Error(ERROR_PAIR_DATA, "Refused: a pair needs two different components, not "
                                     "%s-%s." % (component_name(id1), component_name(id2)))


def pair_factor(mixture, overrides, id1, id2):
    check_pair(mixture, id1, id2)
    if overrides is not None:
        for f in reversed(overrides.factors):
            if _same_unordered(f.id1, f.id2, id1, id2):
                return f.value
    return bank_pair_factor(id1, id2)


def special_pair(mixture, overrides, id1, id2):
    check_pair(mixture, id1, id2)
    if overrides is not None:
        for p in overrides.special_pairs:
            if _same_unordered(p.id1, p.id2, id1, id2):
                return _oriented(p, id1) if p.present else None
    return bank_special_pair(id1, id2)


def k_correction(mixture, overrides, id1, id2):
    check_pair(mixture, id1, id2)
    if overrides is not None:
        for c in overrides.k_corrections:
            if c.id1 == id1 and c.id2 == id2:
                return dataclasses.replace(c) if c.present else None
    return bank_k_correction(id1, id2)


def _replaced(entries, new, same):
    """entries with new in place of the entry of the same pair, else added."""
    out = list(entries)
    for i, e in enumerate(out):
        if same(e):
            out[i] = new
            return out
    out.append(new)
    return out


def with_pair_factor(mixture, overrides, id1, id2, value):
    """The overrides with a pair factor set (checked); overrides unchanged."""
    check_pair(mixture, id1, id2)
    f = PairFactor(id1, id2, float(value))
    base = overrides or Overrides()
    factors = _replaced(base.factors, f, lambda e: _same_unordered(e.id1, e.id2, id1, id2))
    _check(mixture.ids, factors, [], [])
    return Overrides(factors, base.special_pairs, base.k_corrections)


def with_special_pair(mixture, overrides, pair):
    if not isinstance(pair, SpecialPair):
        raise TypeError("expected a zeot.SpecialPair, got %s" % type(pair).__name__)
    p = dataclasses.replace(pair)
    check_pair(mixture, p.id1, p.id2)
    try:
        p.form = SpecialPairForm(p.form)
    except ValueError:
        raise Error(ERROR_PAIR_DATA, "Refused: the special pair %s-%s has no valid form."
                    % (component_name(p.id1), component_name(p.id2))) from None
    for name in _SPECIAL_VALUES:
        setattr(p, name, float(getattr(p, name)))
    p.present = bool(p.present)
    base = overrides or Overrides()
    pairs = _replaced(base.special_pairs, p,
                      lambda e: _same_unordered(e.id1, e.id2, p.id1, p.id2))
    _check(mixture.ids, [], [p], [])
    return Overrides(base.factors, pairs, base.k_corrections)


def with_k_correction(mixture, overrides, correction):
    if not isinstance(correction, KCorrection):
        raise TypeError("expected a zeot.KCorrection, got %s" % type(correction).__name__)
    c = dataclasses.replace(correction)
    check_pair(mixture, c.id1, c.id2)
    for name in _K_VALUES:
        setattr(c, name, float(getattr(c, name)))
    c.present = bool(c.present)
    base = overrides or Overrides()
    corrections = _replaced(base.k_corrections, c,
                            lambda e: e.id1 == c.id1 and e.id2 == c.id2)
    _check(mixture.ids, [], [], corrections)
    return Overrides(base.factors, base.special_pairs, corrections)


# ---- the JSON file ----

def _number(v):
    """%.17g, as the C++ interface writes numbers (they round-trip)."""
    return "%.17g" % v


def _quoted(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _label(id1, id2):
    return _quoted("%s-%s" % (component_name(id1), component_name(id2)))


def to_json(overrides):
    """The overrides as the C++ Mixture::overrides_json writes them, byte for
    byte."""
    o = overrides or Overrides()
    out = ['{\n  "pair_factors": [']
    sep = "\n"
    for f in o.factors:
        out.append('%s    {"pair": %s, "id1": %d, "id2": %d, "value": %s}'
                   % (sep, _label(f.id1, f.id2), f.id1, f.id2, _number(f.value)))
        sep = ",\n"
    out.append("\n  ],\n" if o.factors else "],\n")
    out.append('  "special_pairs": [')
    sep = "\n"
    for p in o.special_pairs:
        out.append(
            '%s    {"pair": %s, "id1": %d, "id2": %d, "present": %s, "form": "%s",\n'
            '     "alpha": %s, "alpha_T": %s,\n'
            '     "energy_12": %s, "energy_12_T": %s, "energy_21": %s, "energy_21_T": %s,\n'
            '     "factor": %s, "factor_T": %s}'
            % (sep, _label(p.id1, p.id2), p.id1, p.id2, "true" if p.present else "false",
               SpecialPairForm(p.form).value, *[_number(getattr(p, n)) for n in _SPECIAL_VALUES]))
        sep = ",\n"
    out.append("\n  ],\n" if o.special_pairs else "],\n")
    out.append('  "k_corrections": [')
    sep = "\n"
    for c in o.k_corrections:
        out.append('%s    {"pair": %s, "id1": %d, "id2": %d, "present": %s, "p1": %s, '
                   '"p2": %s, "p3": %s, "p4": %s}'
                   % (sep, _label(c.id1, c.id2), c.id1, c.id2, "true" if c.present else "false",
                      *[_number(getattr(c, n)) for n in _K_VALUES]))
        sep = ",\n"
    out.append("\n  ]\n}\n" if o.k_corrections else "]\n}\n")
    return "".join(out)


def _bad(what):
    raise Error(ERROR_PAIR_DATA, "Malformed interaction parameters: %s." % what)


def _number_of(entry, key, fallback, where):
    v = entry.get(key, fallback)
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        _bad('%s: "%s" is not a number' % (where, key))
    return float(v)


def _flag_of(entry, key, where):
    v = entry.get(key, True)
    if not isinstance(v, bool):
        _bad('%s: "%s" is not true or false' % (where, key))
    return v


def _id_of(entry, key, where):
    if key not in entry:
        _bad('%s: "%s" is missing' % (where, key))
    v = entry[key]
    if isinstance(v, str):
        return component_id(v)
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(v) \
            or v != math.floor(v):
        _bad('%s: "%s" is not an identifier' % (where, key))
    return int(v)


def _list_of(doc, key):
    v = doc.get(key, [])
    if not isinstance(v, list):
        _bad('"%s" is not an array' % key)
    for e in v:
        if not isinstance(e, dict):
            _bad('an entry of "%s" is not an object' % key)
    return v


def from_json(mixture, text):
    """The overrides a JSON document gives for mixture, each entry checked as
    by the set_ functions (the C++ Mixture::set_overrides_json)."""
    try:
        doc = json.loads(text)
    except ValueError as e:
        raise Error(ERROR_PAIR_DATA, "Malformed interaction parameters (JSON): %s." % e) from None
    if not isinstance(doc, dict):
        _bad("the document is not an object")
    for key in doc:
        if key not in ("pair_factors", "special_pairs", "k_corrections"):
            _bad('unknown member "%s"' % key)
    o = None
    for e in _list_of(doc, "pair_factors"):
        where = "a pair factor"
        o = with_pair_factor(mixture, o, _id_of(e, "id1", where), _id_of(e, "id2", where),
                             _number_of(e, "value", 1.0, where))
    for e in _list_of(doc, "special_pairs"):
        where = "a special pair"
        p = SpecialPair(_id_of(e, "id1", where), _id_of(e, "id2", where),
                        _flag_of(e, "present", where))
        if "form" in e:
            if e["form"] not in ("energies", "pair_factor"):
                _bad('%s: "form" is neither "energies" nor "pair_factor"' % where)
            p.form = SpecialPairForm(e["form"])
        for name in _SPECIAL_VALUES:
            setattr(p, name, _number_of(e, name, 1.0 if name == "factor" else 0.0, where))
        o = with_special_pair(mixture, o, p)
    for e in _list_of(doc, "k_corrections"):
        where = "a K-value correction"
        c = KCorrection(_id_of(e, "id1", where), _id_of(e, "id2", where),
                        _flag_of(e, "present", where))
        for name in _K_VALUES:
            setattr(c, name, _number_of(e, name, 1.0 if name == "p1" else 0.0, where))
        o = with_k_correction(mixture, o, c)
    return o if o is not None else Overrides()


# ---- the calculations with the overrides ----

_variants = {}


def _variant(plain, index):
    """The _with_pairs form of a bound C function: its prototype with struct
    zeot_pairs* inserted at argument index."""
    name = plain.__name__ + "_with_pairs"
    with _bound_lock:
        f = _variants.get(name)
        if f is None:
            from ._library import library
            f = getattr(library().handle, name)
            args = list(plain.argtypes)
            f.argtypes = args[:index] + [ctypes.POINTER(_CPairs)] + args[index:]
            f.restype = ctypes.c_int32
            _variants[name] = f
    return f


def bound(plain, mixture, index):
    """plain (a C function of the library with its prototype) when mixture
    carries no overrides, else a callable with plain's arguments that calls
    its _with_pairs form with the mixture's struct zeot_pairs inserted at
    argument index."""
    overrides = getattr(mixture, "_pairs", None)
    if overrides is None or overrides.empty():
        return plain
    f = _variant(plain, index)
    c = overrides.c_pairs()

    def call(*args):
        # c (the struct and its arrays) stays referenced for the call.
        return f(*args[:index], ctypes.byref(c[0]), *args[index:])

    return call


_calculate_with_pairs = None


def calculate_with_pairs(overrides, code, n, ids, z, point, res, quality):
    """zeot_calculate_with_pairs with the arguments of the single states'
    unchecked zeot_calculate (_calculations._run) and the overrides' struct
    zeot_pairs."""
    global _calculate_with_pairs
    f = _calculate_with_pairs
    if f is None:
        from ._library import library
        f = library().handle["zeot_calculate_with_pairs"]
        f.restype = ctypes.c_int32
        _calculate_with_pairs = f
    c = overrides.c_pairs()
    return f(code, n, ids, z, ctypes.byref(c[0]), point, res, quality)

"""Mixtures: components by name or identifier with their overall mole fractions."""

import math
import operator
import re

from . import _pairs
from ._components import MAX_MIXTURE_SIZE, DATA_BANK_SIZE, component_id, component_name
from ._errors import (
    ERROR_MIXTURE_SYNTAX,
    ERROR_PAIR_DATA,
    REFUSED_COMPOSITION,
    REFUSED_COMPOSITION_SUM,
    REFUSED_DUPLICATE_ID,
    REFUSED_ID,
    REFUSED_N,
    Error,
)


def _check(ids, fractions, kind="amount"):
    """The checks of the exports on a mixture, in their order: the number of
    components, each identifier and its uniqueness, then the amounts (kind:
    "amount" or "mass amount", for the messages)."""
    if not 1 <= len(ids) <= MAX_MIXTURE_SIZE:
        raise Error(REFUSED_N)
    for i, id_ in enumerate(ids):
        if not 1 <= id_ <= DATA_BANK_SIZE:
            raise Error(REFUSED_ID)
        if id_ in ids[:i]:
            raise Error(REFUSED_DUPLICATE_ID)
    total = 0.0
    for id_, z in zip(ids, fractions):
        if not math.isfinite(z) or z < 0.0:
            raise Error(
                REFUSED_COMPOSITION,
                "Refused: the %s of component '%s' is %s; every amount must be finite and "
                "not negative." % (kind, component_name(id_), _format(z)),
            )
        total += z
    if not (total > 0.0 and math.isfinite(total)):
        raise Error(
            REFUSED_COMPOSITION_SUM,
            "Refused: the %ss of the mixture sum to %s; they must have a finite positive sum "
            "(they are normalised to fractions)." % (kind, _format(total)),
        )


def _format(v):
    """A number as the C++ interface prints it in messages (%.6g)."""
    return "%.6g" % v


def _normalised(amounts):
    """Amounts divided by their sum, summed in order as the C++ interface does
    (kept as they are when the sum is exactly 1)."""
    total = 0.0
    for z in amounts:
        total += z
    if total == 1.0:
        return tuple(amounts)
    return tuple(z / total for z in amounts)


def _moles_of_mass(ids, mass_amounts):
    """Mole fractions of amounts by mass, with the data bank's molar masses."""
    from ._components import component

    _check(ids, mass_amounts, "mass amount")
    return _normalised([w / component(i).molar_mass for i, w in zip(ids, mass_amounts)])


def _fraction(z):
    """A mole fraction: a number (text goes through Mixture.parse)."""
    if isinstance(z, (str, bytes)):
        raise TypeError("a mole fraction must be a number, not %r" % (z,))
    return float(z)


def _identifier(name):
    """A name, or an int taken as the identifier itself."""
    if isinstance(name, str):
        return component_id(name)
    return operator.index(name)


# A number as strtod reads it in full: decimal with an optional exponent,
# hexadecimal with an optional binary exponent, inf/infinity, nan(chars).
_DECIMAL = re.compile(r"[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\Z")
_HEX = re.compile(r"[+-]?0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)([pP][+-]?[0-9]+)?\Z")
_SPECIAL = re.compile(r"[+-]?(inf|infinity|nan(\([0-9A-Za-z_]*\))?)\Z", re.IGNORECASE)
_SMALLEST_NORMAL = 2.2250738585072014e-308


def _read_number(text):
    """The value of text as strtod reads it, or None when strtod would not read
    all of it or would report the value out of range (ERANGE)."""
    if _SPECIAL.match(text):
        return float(text.split("(")[0])
    unsigned = text.lstrip("+-")
    if _DECIMAL.match(text):
        value = float(text)
        digits = re.split("[eE]", unsigned)[0]
    elif _HEX.match(text):
        body = unsigned if re.search("[pP]", unsigned) else unsigned + "p0"
        value = float.fromhex(body)
        if text.startswith("-"):
            value = -value
        digits = re.split("[pP]", unsigned)[0][2:]
    else:
        return None
    # Overflow, and underflow to zero or to a subnormal value, are range errors.
    if math.isinf(value):
        return None
    if value == 0.0 and digits.strip("0.") != "":
        return None
    if 0.0 < abs(value) < _SMALLEST_NORMAL:
        return None
    return value


def _trim(s):
    return s.strip(" \t")


def _syntax_error(text, what):
    raise Error(
        ERROR_MIXTURE_SYNTAX,
        "Malformed mixture '%s': %s (expected name=fraction entries separated by commas)."
        % (text, what),
    )


class Mixture:
    """Components and overall mole fractions. The numbers given are amounts
    (moles, mole fractions or percentages: any positive scale), normalised to
    mole fractions that sum to 1 (amounts that already sum to exactly 1 are
    kept bit for bit): {"methane": 50, "ethane": 50} is the mixture
    {"methane": 0.5, "ethane": 0.5}. ``Mixture.from_mass_fractions`` takes
    amounts by mass instead.

    ``Mixture([("methane", 0.5), ("ethane", 0.5)])`` or
    ``Mixture({"methane": 0.5, "ethane": 0.5})``: names are data-bank names,
    aliases or identifier forms (see ``component_id``); an int is taken as the
    identifier itself.

    Construction checks what the exports would refuse and raises the same
    codes: 500 (no component, or more than 20), 501 (identifier outside 1..48),
    502 (a component twice), 506 (an amount negative or not finite; the
    message names the component), 507 (amounts whose sum is not positive),
    and ERROR_UNKNOWN_COMPONENT (600) for a name that is not known, with the
    closest names of the data bank. All are ``zeot.InputError``, a
    ``ValueError``. ``Mixture()`` is empty; a calculation on it raises
    Error(500).
    """

    __slots__ = ("_ids", "_fractions", "_pairs")

    def __init__(self, parts=()):
        if isinstance(parts, (str, bytes)):
            raise TypeError("Mixture takes (name, fraction) pairs; read text with Mixture.parse")
        if hasattr(parts, "items"):
            parts = parts.items()
        parts = list(parts)
        ids = tuple(_identifier(name) for name, _ in parts)
        fractions = tuple(_fraction(z) for _, z in parts)
        if parts:
            _check(ids, fractions)
            fractions = _normalised(fractions)
        self._ids = ids
        self._fractions = fractions
        self._pairs = None

    @classmethod
    def from_ids(cls, ids, fractions):
        """From data-bank identifiers and amounts of the same length (else
        Error(500)), normalised."""
        ids = tuple(operator.index(i) for i in ids)
        fractions = tuple(_fraction(z) for z in fractions)
        if len(ids) != len(fractions):
            raise Error(REFUSED_N)
        _check(ids, fractions)
        m = cls.__new__(cls)
        m._ids = ids
        m._fractions = _normalised(fractions)
        m._pairs = None
        return m

    @classmethod
    def from_mass_fractions(cls, parts=None, ids=None, fractions=None):
        """From amounts by mass (mass fractions, kilograms, mass percentages),
        converted to mole fractions with the data bank's molar masses:
        x_i = (w_i / M_i) / sum_j (w_j / M_j).

        ``Mixture.from_mass_fractions({"methane": 0.3, "ethane": 0.7})``, or
        pairs, or text ("methane=30,ethane=70"), or
        ``from_mass_fractions(ids=[7, 9], fractions=[0.3, 0.7])``. The checks
        and codes of the constructor apply to the mass amounts."""
        if parts is not None:
            if ids is not None or fractions is not None:
                raise TypeError("give parts, or ids and fractions, not both")
            if isinstance(parts, str):
                by_text = cls.parse(parts, _normalise=False)
                ids, fractions = by_text._ids, by_text._fractions
            else:
                if hasattr(parts, "items"):
                    parts = parts.items()
                parts = list(parts)
                ids = tuple(_identifier(name) for name, _ in parts)
                fractions = tuple(_fraction(w) for _, w in parts)
        elif ids is None or fractions is None:
            raise TypeError("from_mass_fractions takes parts, or ids and fractions")
        ids = tuple(operator.index(i) for i in ids)
        fractions = tuple(_fraction(w) for w in fractions)
        if len(ids) != len(fractions):
            raise Error(REFUSED_N)
        m = cls.__new__(cls)
        m._fractions = _moles_of_mass(ids, fractions)
        m._ids = ids
        m._pairs = None
        return m

    @classmethod
    def parse(cls, text, _normalise=True):
        """From text: "methane=0.5,ethane=0.5" (amounts, normalised). Entries are separated by commas
        (or semicolons), name and fraction by '=' (or ':'); blanks around names
        and numbers are ignored; a name may itself hold commas
        ("1,3-butadiene=0.2"). A fraction is a decimal number as C's strtod
        reads it, in full. Raises Error(ERROR_MIXTURE_SYNTAX) for text that does
        not read so, and the errors of the constructor."""
        parts = []
        pos = 0
        if not _trim(text):
            _syntax_error(text, "no components")
        while pos < len(text):
            eq = min((i for i in (text.find("=", pos), text.find(":", pos)) if i >= 0), default=-1)
            if eq < 0:
                _syntax_error(text, "'%s' has no fraction" % _trim(text[pos:]))
            name = _trim(text[pos:eq])
            if not name:
                _syntax_error(text, "a fraction without a name")
            ends = [i for i in (text.find(",", eq + 1), text.find(";", eq + 1)) if i >= 0]
            end = min(ends) if ends else len(text)
            number = _trim(text[eq + 1 : end])
            value = _read_number(number) if number else None
            if value is None:
                _syntax_error(text, "'%s' is not a number (component '%s')" % (number, name))
            parts.append((name, value))
            pos = end + 1
            if end < len(text):
                rest = _trim(text[pos:])
                if not rest or rest[0] in ",;":
                    _syntax_error(text, "an empty entry")
        if _normalise:
            return cls(parts)
        m = cls.__new__(cls)
        m._ids = tuple(_identifier(name) for name, _ in parts)
        m._fractions = tuple(z for _, z in parts)
        m._pairs = None
        return m

    @property
    def ids(self):
        """The data-bank identifiers, in mixture order (a tuple)."""
        return self._ids

    @property
    def fractions(self):
        """The overall mole fractions, normalised, in mixture order (a tuple)."""
        return self._fractions

    def names(self):
        """The data-bank names in mixture order ("#40" / "#41" for the unnamed
        entries)."""
        return [component_name(i) for i in self._ids]

    def to_string(self):
        """"methane=0.5,ethane=0.5" with data-bank names and fractions printed
        to round-trip (the shortest of 15, 16 or 17 significant digits);
        ``parse`` reads it back."""
        out = []
        for id_, z in zip(self._ids, self._fractions):
            for digits in (15, 16, 17):
                number = "%.*g" % (digits, z)
                if float(number) == z:
                    break
            out.append("%s=%s" % (component_name(id_), number))
        return ",".join(out)

    def __len__(self):
        return len(self._ids)

    def __str__(self):
        return self.to_string()

    def __repr__(self):
        return "zeot.Mixture.parse(%r)" % self.to_string()

    def __eq__(self, other):
        if not isinstance(other, Mixture):
            return NotImplemented
        return (self._ids == other._ids and self._fractions == other._fractions
                and (self._overrides() or _pairs.Overrides())
                == (other._overrides() or _pairs.Overrides()))

    def __copy__(self):
        m = Mixture.__new__(Mixture)
        m._ids, m._fractions = self._ids, self._fractions
        m._pairs = self._overrides().copy() if self._overrides() is not None else None
        return m

    def __deepcopy__(self, memo):
        return self.__copy__()

    def __getstate__(self):
        return (self._ids, self._fractions, self._overrides())

    def __setstate__(self, state):
        self._ids, self._fractions, self._pairs = state

    # ---- interaction parameters (docs/interaction-parameters.md) ----
    #
    # The values in use are the caller's overrides, else the data bank's; an
    # override belongs to this Mixture (and its copies) only. Identifiers are
    # those of the mixture's components (names are taken too); another gives
    # Error(501), a pair of one component Error(602).

    def _overrides(self):
        return getattr(self, "_pairs", None)

    def _pair_ids(self, id1, id2):
        return _identifier(id1), _identifier(id2)

    def pair_factor(self, id1, id2):
        """The pair factor in use for the pair (either order)."""
        return _pairs.pair_factor(self, self._overrides(), *self._pair_ids(id1, id2))

    def special_pair(self, id1, id2):
        """The special pair in use (a zeot.SpecialPair from id1's side:
        energy_12 is C of id1 around id2), or None when the pair is not
        special."""
        return _pairs.special_pair(self, self._overrides(), *self._pair_ids(id1, id2))

    def k_correction(self, id1, id2):
        """The K-value correction of the ordered pair in use (a
        zeot.KCorrection), or None."""
        return _pairs.k_correction(self, self._overrides(), *self._pair_ids(id1, id2))

    def set_pair_factor(self, id1, id2, value):
        """Overrides or adds the pair factor (a second setting of the pair
        replaces the first). Error(602) for a value that is not finite or
        0 (the mixing rule reserves it)."""
        self._pairs = _pairs.with_pair_factor(self, self._overrides(),
                                              *self._pair_ids(id1, id2), value)

    def set_special_pair(self, pair):
        """Overrides, adds (``present=True``; alpha 0 is still a special
        pair) or removes (``present=False``) the special pair of
        (pair.id1, pair.id2). Error(602) for a value that is not finite."""
        pair = _pairs.dataclasses.replace(pair, id1=_identifier(pair.id1),
                                          id2=_identifier(pair.id2))
        self._pairs = _pairs.with_special_pair(self, self._overrides(), pair)

    def set_k_correction(self, correction):
        """Overrides, adds or removes (``present=False``) the K-value
        correction of the ordered pair. Error(602) for a value that is not
        finite, or beyond the 20 corrected pairs a mixture can hold."""
        correction = _pairs.dataclasses.replace(correction, id1=_identifier(correction.id1),
                                                id2=_identifier(correction.id2))
        self._pairs = _pairs.with_k_correction(self, self._overrides(), correction)

    def pair_factor_overrides(self):
        """The pair factors set, in the order set (copies)."""
        o = self._overrides()
        return [_pairs.dataclasses.replace(f) for f in o.factors] if o else []

    def special_pair_overrides(self):
        o = self._overrides()
        return [_pairs.dataclasses.replace(p) for p in o.special_pairs] if o else []

    def k_correction_overrides(self):
        o = self._overrides()
        return [_pairs.dataclasses.replace(c) for c in o.k_corrections] if o else []

    def has_overrides(self):
        o = self._overrides()
        return o is not None and not o.empty()

    def clear_overrides(self):
        self._pairs = None

    def overrides_json(self):
        """The overrides as the JSON document of the C++ Mixture (the same
        text, byte for byte)."""
        return _pairs.to_json(self._overrides())

    def set_overrides_json(self, text):
        """Replaces the overrides by those of a JSON document, each entry
        checked as by the set_ functions; a refused document leaves the
        mixture as it was (Error(602), or 501 / 600 for its identifiers)."""
        o = _pairs.from_json(self, text)
        self._pairs = None if o.empty() else o

    def save_overrides(self, path):
        """Writes overrides_json() to the file path (Error(602) when it cannot
        be written)."""
        try:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(self.overrides_json())
        except OSError:
            raise Error(ERROR_PAIR_DATA, "Cannot write the interaction parameters to '%s'."
                        % path) from None

    def load_overrides(self, path):
        """Replaces the overrides by those of the file path (a file the C++
        interface or the command-line tool wrote or reads)."""
        try:
            with open(path, "r", encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError):
            raise Error(ERROR_PAIR_DATA, "Cannot read the interaction parameters from '%s'."
                        % path) from None
        try:
            self.set_overrides_json(text)
        except Error as e:
            raise Error(e.code, "%s (file '%s')" % (e.message, path)) from None

    def __hash__(self):
        return hash((self._ids, self._fractions))

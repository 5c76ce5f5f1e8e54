"""zeot.Error and the codes the package raises itself."""

# Codes of this layer for names and text it cannot hand to the library at all
# (the same codes as the C++ interface); every other code is the library's.
ERROR_UNKNOWN_COMPONENT = 600
ERROR_MIXTURE_SYNTAX = 601
# Interaction parameters refused (a Mixture's pair data, or a file of them).
ERROR_PAIR_DATA = 602

# Refusal codes of the library (slot 4) that the mixture checks raise before
# any call, as the exports would.
REFUSED_N = 500
REFUSED_ID = 501
REFUSED_DUPLICATE_ID = 502
REFUSED_TEMPERATURE = 503
REFUSED_PRESSURE = 504
REFUSED_COMPOSITION = 506
REFUSED_COMPOSITION_SUM = 507


def error_message(code):
    """The library's sentence for a code (zeot_error_message of the native
    library; unknown codes get a sentence saying so)."""
    from ._library import library

    return library().error_message(code)


def _message_or_fallback(code):
    from ._library import LibraryNotFound

    try:
        return error_message(code)
    except LibraryNotFound:
        # Raised where no native library is at hand (the checks of
        # identifiers and mixtures of identifiers need none): the code
        # without its sentence.
        return "zeot error %d (the native library, which holds the messages, was not found)." % code


def is_input_refusal(code):
    """True for the codes that refuse input (500..509: the exports' refusals
    and the range refusals of the calculations; 600: an unknown name; 601:
    malformed mixture text; 602: refused interaction parameters); every other
    code is a failure of a solver."""
    return 500 <= code <= 509 or code in (ERROR_UNKNOWN_COMPONENT, ERROR_MIXTURE_SYNTAX,
                                          ERROR_PAIR_DATA)


class Error(Exception):
    """A failure of zeot.

    ``code``: the library's code as the C exports report it in slot 4 (for
    example 58 for a flash that did not converge, 504 for a pressure that is
    not finite and positive), or ERROR_UNKNOWN_COMPONENT (600) or
    ERROR_MIXTURE_SYNTAX (601).
    ``message`` (also ``str(error)``): for a solver failure exactly the
    sentence of ``error_message(code)``; for a refusal of input a sentence
    naming the offending input (the component and its amount, the argument
    with its value and unit, the unknown name with the closest names of the
    data bank, the malformed text).

    ``Error(code, ...)`` makes an instance of one of two subclasses, chosen by
    the code: ``InputError`` (also a ``ValueError``) for the refusals of input
    (codes 500..509, 600, 601 and 602), ``SolverError`` (also a ``RuntimeError``)
    for every other code. ``except zeot.Error`` catches both.
    """

    def __new__(cls, code=0, message=None, *args, **kwargs):
        if cls is Error:
            cls = InputError if is_input_refusal(int(code)) else SolverError
        return super().__new__(cls)

    def __init__(self, code, message=None):
        code = int(code)
        if message is None:
            message = _message_or_fallback(code)
        super().__init__(message)
        self.code = code
        self.message = message

    def __str__(self):
        return self.message

    def __repr__(self):
        return "zeot.Error(%d, %r)" % (self.code, self.message)

    def __reduce__(self):
        return (Error, (self.code, self.message))


class InputError(Error, ValueError):
    """A refusal of input: codes 500..509 (the exports' refusals, arguments
    outside their ranges, bad compositions), ERROR_UNKNOWN_COMPONENT and
    ERROR_MIXTURE_SYNTAX. Also a ValueError."""


class SolverError(Error, RuntimeError):
    """A failure of a solver (every code that is not a refusal of input, the
    codes later versions add included). Also a RuntimeError."""

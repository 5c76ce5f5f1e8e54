"""zeot.Error and the codes the package raises itself."""

# Codes of this layer for names and text it cannot hand to the library at all
# (the same codes as the C++ interface); every other code is the library's.
ERROR_UNKNOWN_COMPONENT = 600
ERROR_MIXTURE_SYNTAX = 601

# Refusal codes of the library (slot 4) that the mixture checks raise before
# any call, as the exports would.
REFUSED_N = 500
REFUSED_ID = 501
REFUSED_DUPLICATE_ID = 502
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


class Error(Exception):
    """A failure of zeot.

    ``code``: the library's code as the C exports report it in slot 4 (for
    example 58 for a flash that did not converge, 504 for a pressure that is
    not finite and positive), or ERROR_UNKNOWN_COMPONENT (600) or
    ERROR_MIXTURE_SYNTAX (601).
    ``message`` (also ``str(error)``): for a library code exactly the sentence
    of ``error_message(code)``, otherwise a sentence naming the offending text.
    """

    def __init__(self, code, message=None):
        code = int(code)
        if message is None:
            message = _message_or_fallback(code)
        super().__init__(message)
        self.code = code
        self.message = message

    def __repr__(self):
        return "zeot.Error(%d, %r)" % (self.code, self.message)

    def __reduce__(self):
        return (Error, (self.code, self.message))

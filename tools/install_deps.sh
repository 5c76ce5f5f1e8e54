#!/usr/bin/env bash
# Installs what building and testing zeot needs on a fresh Debian machine.
# Runs as root (CI) or through sudo; does nothing for packages already present.
#
#   tools/install_deps.sh            everything the tests need (tools/test.sh)
#   tools/install_deps.sh --example  only what the built-in example needs:
#                                    a C++ compiler, CMake and Python
#                                    (tools/run_example.sh)
set -euo pipefail

example_only=0
if [ "${1:-}" = "--example" ]; then example_only=1; fi

packages=(cmake g++ make python3)
if [ "$example_only" -eq 0 ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
    # The installed-package test (pkg-config) and the Fortran example of the docs.
    packages+=(pkg-config gfortran)
    # The NumPy sweeps of the Python package (python/tests).
    packages+=(python3-numpy)
    # The pip-installed package (python/pyproject.toml), offline, in a venv
    # that sees these: python3 -m venv, pip, setuptools, wheel, build.
    packages+=(python3-venv python3-pip python3-setuptools python3-wheel python3-build)
    # The rendering check of the envelope and binary-diagram plots of the
    # command-line tool: an SVG renderer and a font for its labels.
    packages+=(librsvg2-bin fonts-dejavu-core)
    # Not installed: python3-matplotlib, which the example
    # docs/examples/envelope_plot.py draws with. With its dependencies
    # (scipy, sympy, a Boost development package among them) it adds about
    # 330 MB (53 MB to download) to a Debian 12 machine; its test
    # (python_test_envelope, ExampleTest.test_plot) is skipped without it.
    # The fuzz harnesses (tools/fuzz.sh): Debian's clang with libFuzzer and the
    # sanitizer runtimes.
    packages+=(clang-14 libclang-rt-14-dev)
    # Cross builds of the Windows DLLs and their host tests under wine:
    # zeot32.dll (i686 compilers, the 32-bit wine) and zeot64.dll (x86-64
    # compilers, wine64, which the wine package alone does not pull in).
    # (gfortran-mingw-w64-i686: the Windows build of the Fortran example of
    # docs/calling-from-other-languages.md.)
    windows_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 gfortran-mingw-w64-i686 wine wine32:i386
                      wine64)
else
    windows_packages=()
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}" "${windows_packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi
if [ "${#windows_packages[@]}" -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

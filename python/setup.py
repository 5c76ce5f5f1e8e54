"""Build step of the Python package: `pip install ./python` (or
`python3 -m build --wheel python`) builds the native library with CMake from
the source checkout this folder belongs to and puts it inside the package, as
zeot/libzeot.so.0, where the package looks for its own copy first after
ZEOT_LIBRARY (zeot/_library.py).

The metadata is in pyproject.toml; this file adds what the metadata cannot
say: the version, read from the library's header include/zeot/zeot.h (the one
home of the release, which the package's __version__ must match), and the
CMake build of the library target alone (no tests, benchmarks or Windows DLL)
in a temporary build tree.

Environment: ZEOT_CMAKE names the cmake program (default: cmake on PATH);
CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: one per
processor).
"""

import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

try:  # setuptools >= 70.1 has its own
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:
    from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(HERE)
HEADER = os.path.join(SOURCE_DIR, "include", "zeot", "zeot.h")

# The library's file in the package: its soname, the first name the package
# tries. One file, not the chain of links of a CMake build (a wheel stores
# links as copies).
LIBRARY_NAME = "libzeot.so.0"


def fail(message):
    sys.exit("zeot setup.py: " + message)


def read_version():
    """major.minor.patch of include/zeot/zeot.h, checked against __version__."""
    if not os.path.isfile(HEADER) or not os.path.isfile(os.path.join(SOURCE_DIR, "CMakeLists.txt")):
        fail("the native library's sources are not beside this folder (%s not found): "
             "build the package from a source checkout of zeot" % HEADER)
    with open(HEADER, encoding="utf-8") as f:
        header = f.read()
    parts = []
    for part in ("MAJOR", "MINOR", "PATCH"):
        match = re.search(r"^#define ZEOT_VERSION_%s (\d+)$" % part, header, re.MULTILINE)
        if not match:
            fail("ZEOT_VERSION_%s not found in %s" % (part, HEADER))
        parts.append(match.group(1))
    version = ".".join(parts)
    with open(os.path.join(HERE, "zeot", "__init__.py"), encoding="utf-8") as f:
        match = re.search(r'^__version__ = "([^"]+)"$', f.read(), re.MULTILINE)
    if not match or match.group(1) != version:
        fail("zeot/__init__.py has __version__ %s, the library (%s) %s"
             % (match.group(1) if match else "(none)", HEADER, version))
    return version


# Scratch space of this run: setuptools' build folders and the CMake build
# tree, so that a build leaves nothing in the source tree and two builds of one
# checkout do not share folders. --build-base on the command line overrides.
SCRATCH = tempfile.mkdtemp(prefix="zeot-setup-")
atexit.register(shutil.rmtree, SCRATCH, True)


def run(command):
    print("zeot setup.py: " + " ".join(command), flush=True)
    try:
        subprocess.run(command, check=True)
    except FileNotFoundError:
        fail("cannot run %s: install CMake (Debian: apt-get install cmake g++ make)" % command[0])
    except subprocess.CalledProcessError as e:
        fail("the build of the native library failed (%s exited with %d)" % (command[0], e.returncode))


class build_py_with_library(build_py):
    """build_py, then the native library built by CMake into the package."""

    def run(self):
        super().run()
        cmake = os.environ.get("ZEOT_CMAKE", "cmake")
        tree = os.path.join(SCRATCH, "cmake")
        run([cmake, "-S", SOURCE_DIR, "-B", tree,
             "-DCMAKE_BUILD_TYPE=Release",
             "-DZEOT_BUILD_TESTS=OFF", "-DZEOT_BUILD_BENCHMARKS=OFF", "-DZEOT_BUILD_WINDOWS=OFF"])
        build = [cmake, "--build", tree, "--target", "zeot"]
        if not os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
            build += ["--parallel", str(os.cpu_count() or 1)]
        run(build)
        built = os.path.join(tree, LIBRARY_NAME)
        if not os.path.isfile(built):
            fail("the CMake build made no %s" % built)
        target = os.path.join(self.build_lib, "zeot", LIBRARY_NAME)
        self.mkpath(os.path.dirname(target))
        shutil.copyfile(built, target)  # the file behind the links
        os.chmod(target, 0o755)


class bdist_wheel_with_library(bdist_wheel):
    """A wheel for this platform (it holds a native library) that any Python 3
    of it can use (the library is loaded with ctypes, not as an extension)."""

    def finalize_options(self):
        super().finalize_options()
        self.root_is_pure = False

    def get_tag(self):
        _, _, platform = super().get_tag()
        return "py3", "none", platform


class NativeDistribution(Distribution):
    def has_ext_modules(self):
        return True  # installed into platlib, like any native code


setup(
    version=read_version(),
    packages=["zeot"],
    distclass=NativeDistribution,
    cmdclass={"build_py": build_py_with_library, "bdist_wheel": bdist_wheel_with_library},
    options={
        "build": {"build_base": os.path.join(SCRATCH, "build")},
        "egg_info": {"egg_base": SCRATCH},
    },
)

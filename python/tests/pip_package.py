"""The package as pip installs it, offline, into a virtual environment made
with --system-site-packages (Debian's setuptools, wheel, build and NumPy), as
docs/getting-started.md says; run by CTest (python/CMakeLists.txt):

    pip_package.py pip   SCRATCH   pip install --no-build-isolation ./python
    pip_package.py wheel SCRATCH   python3 -m build --no-isolation --wheel python,
                                   then pip install of the wheel into a fresh venv

Either way, from a folder outside the source tree and with no ZEOT_LIBRARY or
PYTHONPATH, the installed package must load its own copy of the library and
give the first flash of the docs; then the package's test suite runs against
the installed package. The build writes nothing into the source tree.

Exit status 77 (a skip for CTest) only when `python3 -m venv` is unavailable
(Debian: python3-venv, which tools/install_deps.sh installs).

    pip_package.py --suite         (inside the venv) the tests of python/tests
                                   with the installed package, not python/zeot
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
PYTHON_DIR = os.path.dirname(TESTS_DIR)
SOURCE_DIR = os.path.dirname(PYTHON_DIR)
SKIP = 77

FIRST_FLASH = ("import zeot; print(zeot.flash_tp(zeot.Mixture({'methane': 0.5, 'ethane': 0.5}), "
               "200.0, 2e6).vapour_fraction)")
# docs/examples/first_flash.out: vapour fraction 0.278816 mol/mol.
FIRST_FLASH_VAPOUR_FRACTION = 0.278816

WHERE = (
    "import importlib.metadata, os, sys, zeot\n"
    "print(os.path.realpath(zeot.__file__))\n"
    "print(os.path.realpath(zeot.library_path()))\n"
    "print(importlib.metadata.version('zeot'))\n"
    "print(zeot.__version__)\n"
    "print(zeot.library_version())\n"
)


class Failure(Exception):
    pass


def clean_environment(**extra):
    """No way to the library or the package but the venv's; pip without a
    package index or the user's configuration (it must need neither)."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("ZEOT_", "PIP_"))
           and k not in ("PYTHONPATH", "PYTHONHOME", "LD_LIBRARY_PATH", "VIRTUAL_ENV")}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", PIP_CONFIG_FILE=os.devnull)
    env.update(extra)
    return env


def run(command, cwd, env):
    print("$ (cd %s && %s)" % (cwd, " ".join(command)), flush=True)
    out = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True)
    print(out.stdout, end="", flush=True)
    if out.returncode != 0:
        raise Failure("%s exited with %d" % (command[0], out.returncode))
    return out.stdout


def python_entries():
    return sorted(e for e in os.listdir(PYTHON_DIR) if e != "__pycache__")


def make_venv(path):
    run([sys.executable, "-m", "venv", "--system-site-packages", path], os.path.dirname(path),
        clean_environment())
    return os.path.join(path, "bin", "python"), os.path.join(path, "bin", "pip")


def library_version():
    with open(os.path.join(SOURCE_DIR, "include", "zeot", "zeot.h"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    parts = {}
    for line in lines:
        for part in ("MAJOR", "MINOR", "PATCH"):
            prefix = "#define ZEOT_VERSION_%s " % part
            if line.startswith(prefix):
                parts[part] = line[len(prefix):].strip()
    return "%s.%s.%s" % (parts["MAJOR"], parts["MINOR"], parts["PATCH"])


def check_wheel(dist):
    wheels = glob.glob(os.path.join(dist, "*.whl"))
    if len(wheels) != 1:
        raise Failure("expected one wheel in %s, found %s" % (dist, wheels))
    wheel = wheels[0]
    name = os.path.basename(wheel)
    prefix = "zeot-%s-py3-none-" % library_version()
    if not name.startswith(prefix) or name.endswith("-any.whl"):
        raise Failure("wheel %s: expected %s<this platform>.whl (it holds a native library)"
                      % (name, prefix))
    with zipfile.ZipFile(wheel) as z:
        names = set(z.namelist())
    for needed in ("zeot/__init__.py", "zeot/_library.py", "zeot/libzeot.so.0"):
        if needed not in names:
            raise Failure("wheel %s lacks %s: %s" % (name, needed, sorted(names)))
    if "zeot/_installed.py" in names:
        raise Failure("wheel %s holds zeot/_installed.py of a cmake --install" % name)
    return wheel


def check_installed(python, venv, outside):
    env = clean_environment()
    out = run([python, "-c", FIRST_FLASH], outside, env)
    value = float(out.strip().splitlines()[-1])
    if abs(value - FIRST_FLASH_VAPOUR_FRACTION) > 1e-6:
        raise Failure("vapour fraction %r, the docs show %r" % (value, FIRST_FLASH_VAPOUR_FRACTION))
    package, library, dist_version, version, lib_version = run(
        [python, "-c", WHERE], outside, env).strip().splitlines()[-5:]
    site = os.path.realpath(venv) + os.sep
    if not package.startswith(site):
        raise Failure("zeot imported from %s, not from the venv %s" % (package, venv))
    own = os.path.join(os.path.dirname(package), "libzeot.so.0")
    if library != own:
        raise Failure("the installed package loaded %s, not its own copy %s" % (library, own))
    expected = library_version()
    if not dist_version == version == lib_version == expected:
        raise Failure("versions: distribution %s, zeot.__version__ %s, library %s, zeot.h %s"
                      % (dist_version, version, lib_version, expected))
    return own


def check(mode, scratch):
    if subprocess.run([sys.executable, "-c", "import venv, ensurepip"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        print("SKIP: `%s -m venv` is unavailable (Debian: apt-get install python3-venv; "
              "tools/install_deps.sh installs it)" % sys.executable)
        return SKIP
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    outside = tempfile.mkdtemp(prefix="zeot-pip-outside-")
    try:
        real_source = os.path.realpath(SOURCE_DIR) + os.sep
        if os.path.realpath(outside).startswith(real_source):
            raise Failure("no folder outside the source tree: %s" % outside)
        before = python_entries()
        venv = os.path.join(scratch, "venv")
        python, pip = make_venv(venv)
        build_env = clean_environment()
        if os.environ.get("ZEOT_CMAKE"):
            build_env["ZEOT_CMAKE"] = os.environ["ZEOT_CMAKE"]
        if mode == "pip":
            run([pip, "install", "--no-build-isolation", "./python"], SOURCE_DIR, build_env)
        else:
            dist = os.path.join(scratch, "dist")
            run([python, "-m", "build", "--no-isolation", "--wheel", "--outdir", dist, "python"],
                SOURCE_DIR, build_env)
            wheel = check_wheel(dist)
            venv = os.path.join(scratch, "venv-wheel")
            python, pip = make_venv(venv)
            run([pip, "install", wheel], outside, clean_environment())
        after = python_entries()
        if after != before:
            raise Failure("the build left %s in %s"
                          % (sorted(set(after) - set(before)), PYTHON_DIR))
        library = check_installed(python, venv, outside)
        suite_env = clean_environment(ZEOT_LIBRARY=library, ZEOT_SOURCE_DIR=SOURCE_DIR,
                                      PYTHONDONTWRITEBYTECODE="1")
        if os.environ.get("ZEOT_CLI"):
            suite_env["ZEOT_CLI"] = os.environ["ZEOT_CLI"]
        run([python, os.path.abspath(__file__), "--suite"], outside, suite_env)
    finally:
        shutil.rmtree(outside, ignore_errors=True)
    print("ok: %s" % mode)
    return 0


def suite():
    """The tests of python/tests against the zeot that this interpreter has
    installed: support.py puts python/ first on sys.path, which is undone."""
    sys.path.insert(0, TESTS_DIR)
    import support  # noqa: E402

    while support.PYTHON_DIR in sys.path:
        sys.path.remove(support.PYTHON_DIR)
    import zeot

    package = os.path.realpath(zeot.__file__)
    if package.startswith(os.path.realpath(PYTHON_DIR) + os.sep) or not package.startswith(
            os.path.realpath(sys.prefix) + os.sep):
        print("the tests would run against %s, not the installed package" % package)
        return 1
    print("zeot from %s, library %s" % (package, zeot.library_path()), flush=True)
    tests = unittest.defaultTestLoader.discover(TESTS_DIR, pattern="test_*.py",
                                                top_level_dir=TESTS_DIR)
    result = unittest.TextTestRunner(verbosity=2).run(tests)
    return 0 if result.wasSuccessful() else 1


def main(argv):
    if argv == ["--suite"]:
        return suite()
    if len(argv) != 2 or argv[0] not in ("pip", "wheel"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        return check(argv[0], os.path.abspath(argv[1]))
    except Failure as e:
        print("FAILED: %s" % e, flush=True)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

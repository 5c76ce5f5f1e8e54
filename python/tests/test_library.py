"""Where the package finds the native library: ZEOT_LIBRARY, next to the
package, an installation by `cmake --install`; and what works without it
(importing, identifiers; the data bank itself is read from the library)."""

import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import support

PROBE = (
    "import zeot\n"
    "s = zeot.flash_tp(zeot.Mixture({'methane': 1.0}), 300.0, 1.0e5)\n"
    "assert s.vapour_fraction == 1.0\n"
    "print(zeot.library_path())\n"
)


def clean_environment(**extra):
    """The environment of a child interpreter that can find the library only
    where the test puts it."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("ZEOT_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH", "PYTHONHOME")}
    env.update(extra)
    return env


def run(code, cwd, env):
    return subprocess.run([sys.executable, "-c", code], cwd=cwd, env=env,
                          capture_output=True, text=True)


class Places(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zeot-py-")
        self.addCleanup(shutil.rmtree, self.tmp)
        # A copy of the package alone, away from the source tree's build/.
        shutil.copytree(os.path.join(support.PYTHON_DIR, "zeot"), os.path.join(self.tmp, "zeot"),
                        ignore=shutil.ignore_patterns("__pycache__", "_installed.py"))
        self.library = os.path.realpath(support.library_path())

    def test_library_named_by_the_environment(self):
        out = run(PROBE, self.tmp, clean_environment(ZEOT_LIBRARY=self.library))
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.strip(), self.library)

    def test_a_missing_file_named_by_the_environment_is_reported(self):
        missing = os.path.join(self.tmp, "no-such-libzeot.so")
        out = run(PROBE, self.tmp, clean_environment(ZEOT_LIBRARY=missing))
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("LibraryNotFound", out.stderr)
        self.assertIn(missing, out.stderr)

    def test_a_library_without_the_exports_is_reported(self):
        other = ctypes.util.find_library("m")
        if not other:
            self.skipTest("no other shared library at hand")
        out = run(PROBE, self.tmp, clean_environment(ZEOT_LIBRARY=other))
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("LibraryNotFound", out.stderr)
        self.assertIn("HTZEOT", out.stderr)

    def test_library_inside_and_beside_the_package(self):
        for folder in (os.path.join(self.tmp, "zeot"), self.tmp):
            with self.subTest(folder=folder):
                copy = os.path.join(folder, "libzeot.so.0")
                shutil.copyfile(self.library, copy)
                out = run(PROBE, self.tmp, clean_environment())
                os.remove(copy)
                self.assertEqual(out.returncode, 0, out.stderr)
                self.assertEqual(out.stdout.strip(), copy)

    def test_without_the_library_the_package_imports_and_the_data_bank_says_why_it_fails(self):
        # The data bank lives in the library (its C functions): without it the
        # package still imports, identifiers are checked and mixtures of
        # identifiers are made, but names and constants raise LibraryNotFound.
        code = (
            "import zeot\n"
            "assert zeot.Mixture.from_ids([13, 7], [0.5, 0.5]).ids == (13, 7)\n"
            "assert zeot.Mixture({13: 1.0}).ids == (13,)\n"
            "try:\n"
            "    zeot.component(49)\n"
            "except zeot.Error as e:\n"
            "    assert e.code == 501, e.code\n"
            "try:\n"
            "    names = [c.name for c in zeot.components()]\n"
            "except zeot.LibraryNotFound as e:\n"
            "    print('not found:', e)\n"
            "else:\n"
            "    assert names[44] == 'water', names[44]\n"
            "    assert zeot.Mixture.parse('nC4=1').ids == (13,)\n"
            "    print('found by the system loader')\n"
        )
        out = run(code, self.tmp, clean_environment())
        self.assertEqual(out.returncode, 0, out.stderr)
        if out.stdout.startswith("not found:"):
            # The message names the places tried.
            self.assertIn(os.path.join(self.tmp, "zeot", "libzeot.so.0"), out.stdout)

    def test_data_bank_and_mixtures_come_from_the_library(self):
        code = (
            "import zeot\n"
            "assert zeot.components()[44].name == 'water'\n"
            "assert zeot.Mixture.parse('nC4=1').ids == (13,)\n"
            "print(zeot.library_path())\n"
        )
        out = run(code, self.tmp, clean_environment(ZEOT_LIBRARY=self.library))
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.strip(), self.library)


class Version(unittest.TestCase):
    def test_package_and_library_report_one_release(self):
        import zeot

        self.assertRegex(zeot.__version__, r"^\d+\.\d+\.\d+$")
        self.assertEqual(zeot.library_version(), zeot.__version__)


@unittest.skipUnless(os.environ.get("ZEOT_BUILD_DIR") and os.environ.get("ZEOT_CMAKE_COMMAND"),
                     "needs ZEOT_BUILD_DIR and ZEOT_CMAKE_COMMAND (set by CTest)")
class Installed(unittest.TestCase):
    def test_installed_package_finds_the_installed_library(self):
        prefix = tempfile.mkdtemp(prefix="zeot-install-")
        self.addCleanup(shutil.rmtree, prefix)
        install = subprocess.run(
            [os.environ["ZEOT_CMAKE_COMMAND"], "--install", os.environ["ZEOT_BUILD_DIR"],
             "--prefix", prefix],
            capture_output=True, text=True)
        self.assertEqual(install.returncode, 0, install.stdout + install.stderr)
        site = os.path.join(prefix, os.environ["ZEOT_PYTHON_INSTALL_DIR"])
        self.assertTrue(os.path.isfile(os.path.join(site, "zeot", "__init__.py")), site)
        out = run(PROBE, prefix, clean_environment(PYTHONPATH=site))
        self.assertEqual(out.returncode, 0, out.stderr)
        found = os.path.realpath(out.stdout.strip())
        self.assertTrue(found.startswith(os.path.realpath(prefix) + os.sep), found)


if __name__ == "__main__":
    unittest.main()

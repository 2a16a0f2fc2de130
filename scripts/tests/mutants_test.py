"""Tests of scripts/mutants: the mutants it makes of a table of lines, and whole runs on the tiny CMake
project in mutants-fixture/, which each suite copies into a git checkout of its own under the folder
MUTANTS_TEST_WORK names. Usage: mutants_test.py <suite>"""

import concurrent.futures
import contextlib
import importlib.machinery
import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "mutants")
FIXTURE = os.path.join(HERE, "mutants-fixture")
GIT_ENV = dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1")


def load_tool():
    loader = importlib.machinery.SourceFileLoader("mutants", TOOL)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("mutants", loader))
    loader.exec_module(module)
    return module


mutants = load_tool()


def changes(text):
    """(line, mutated line) of every mutant of the text."""
    return [(m.line, m.after.strip()) for m in mutants.file_mutants("x.cpp", text)]


class MutantGeneration(unittest.TestCase):
    def test_lines(self):
        cases = [
            # Comparisons flip and loosen; template brackets, shifts, arrows and <=> are none.
            ("if (a < b) {", ["if (a <= b) {", "if (a >= b) {"]),
            ("if (a >= b) {", ["if (a > b) {", "if (a < b) {"]),
            ("ok = a == b;", ["ok = a != b;"]),
            ("std::vector<int> v = f(a->b, c <=> d, e >> f);", []),
            ("ok = a && b;", ["ok = a || b;"]),
            ("ok = a || b;", ["ok = a && b;"]),
            ("void take(T&& value);", []),
            ("ok = true;", ["ok = false;"]),
            # Constants: one either side and double, in their own notation; 1 + 1 is 1 * 2 once.
            ("int n = 1;", ["int n = 2;", "int n = 0;"]),
            ("int n = 0x10u;", ["int n = 0x11u;", "int n = 0xfu;", "int n = 0x20u;"]),
            ("double x = 0.75;", ["double x = 0.76;", "double x = 0.74;", "double x = 1.50;"]),
            ("long n = 1'000;", ["long n = 1001;", "long n = 999;", "long n = 2000;"]),
            ("wait(100ms);", [";", "wait(101ms);", "wait(99ms);", "wait(200ms);"]),
            ("int v = a0 + b;", []),
            # An error return becomes a success; other returns stay.
            ("return std::unexpected(Error::closed);", ["return {};"]),
            ("return failure(code);", ["return {};"]),
            ("return count;", []),
            # A call statement is dropped; a declaration, an assignment or a return is not one.
            ("store.save(value); // why", ["; // why"]),
            ("items_[k]->reset();", [";"]),
            ("Lock lock(mutex);", []),
            ("total = sum(values);", []),
            ("return sum(values);", []),
            # Comments, literals, logging and the preprocessor carry no mutants.
            ('name = "a < b && true";', []),
            ('name = R"x(a < b) true)x";', []),
            ("c = '<'; // a < b", []),
            ('Log::write("n=" + std::to_string(n > 1));', []),
            ("logger_(true);", []),
            ('std::fprintf(stderr, "%d", n > 1);', []),
            ("#if LEVEL > 2", []),
            ("static_assert(N > 2);", []),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual([after for _, after in changes(line)], expected)

    def test_edges_keep_comparisons_and_constants_only(self):
        cases = [
            ("if (a < b && n > 2) {", ["if (a <= b && n > 2) {", "if (a >= b && n > 2) {",
                                      "if (a < b && n >= 2) {", "if (a < b && n <= 2) {",
                                      "if (a < b && n > 3) {", "if (a < b && n > 1) {", "if (a < b && n > 4) {"]),
            ("ok = flag || true;", []),
            ("return std::unexpected(Error::closed);", []),
            ("store.save(value);", []),
            ("wait(100ms);", ["wait(101ms);", "wait(99ms);", "wait(200ms);"]),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual([m.after.strip() for m in mutants.file_mutants("x.cpp", line, edges=True)],
                                 expected)
                everything = [m.after.strip() for m in mutants.file_mutants("x.cpp", line)]
                self.assertTrue(set(expected) <= set(everything), "edges are among all the mutants")

    def test_statements_across_lines(self):
        cases = [
            ('Log::write("first " +\n           std::to_string(a < b));\nok = a < b;',
             [(3, "ok = a <= b;"), (3, "ok = a >= b;")]),
            ("/* a < b\n   true */\nok = x;", []),
            ('text = R"(\na < b\n)";', []),
            ("#define LIMIT \\\n    (a < 2)", []),
            ("if (ready)\n    start();", [(2, ";")]),
            ("} else\n    start();", [(2, ";")]),
            ("call(first,\n     second());", []),
            ("post([&] {\n    flush();\n});", [(2, ";")]),
            ("int f()\n    : a_(b()) {\n    start();\n}", [(3, ";")]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(changes(text), expected)


class FixtureCheckout(unittest.TestCase):
    """A git checkout of the fixture project, made afresh for each suite."""

    @classmethod
    def setUpClass(cls):
        work = os.environ["MUTANTS_TEST_WORK"]
        cls.checkout = os.path.join(work, cls.__name__)
        shutil.rmtree(cls.checkout, ignore_errors=True)
        shutil.copytree(FIXTURE, cls.checkout)
        author = ["-c", "user.name=mutants", "-c", "user.email=mutants@example.invalid"]
        for command in (["init", "-q", "-b", "main"], ["add", "-A"], [*author, "commit", "-qm", "fixture"]):
            subprocess.run(["git", *command], cwd=cls.checkout, env=GIT_ENV, check=True)
        cls.tree = os.path.join(cls.checkout, "build-mutants", "1", "tree")

    @classmethod
    def tool(cls, *arguments):
        return subprocess.run([sys.executable, TOOL, "--cores", "1", *arguments], cwd=cls.checkout,
                              env=GIT_ENV, capture_output=True, text=True)

    def read(self, *path):
        with open(os.path.join(*path)) as f:
            return f.read()


class MutantSelection(FixtureCheckout):
    def listed_after_edit(self, replacement, *runs):
        """The tool's answers to each run of arguments while gate.cpp's `return false;` reads
        `replacement` and an untracked extra.cpp returns true."""
        source = os.path.join(self.checkout, "gate.cpp")
        original = self.read(source)
        with open(source, "w") as f:
            f.write(original.replace("return false;", replacement))
        with open(os.path.join(self.checkout, "extra.cpp"), "w") as f:
            f.write("bool extra() {\n    return true;\n}\n")
        try:
            return [self.tool(*arguments) for arguments in runs]
        finally:
            with open(source, "w") as f:
                f.write(original)
            os.remove(os.path.join(self.checkout, "extra.cpp"))

    def test_diff_takes_only_lines_changed_since_the_revision(self):
        [listed] = self.listed_after_edit("return 1 > 2;", ["--list", "--diff", "HEAD", "gate_tests"])
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual(listed.stdout.splitlines(), [
            "extra.cpp:2  return true; -> return false;",
            "gate.cpp:20  return 1 > 2; -> return 2 > 2;",
            "gate.cpp:20  return 1 > 2; -> return 0 > 2;",
            "gate.cpp:20  return 1 > 2; -> return 1 >= 2;",
            "gate.cpp:20  return 1 > 2; -> return 1 <= 2;",
            "gate.cpp:20  return 1 > 2; -> return 1 > 3;",
            "gate.cpp:20  return 1 > 2; -> return 1 > 1;",
            "gate.cpp:20  return 1 > 2; -> return 1 > 4;",
        ])

    def test_edges_with_diff_take_the_changed_lines_comparisons_and_constants(self):
        listed, sampled = self.listed_after_edit(
            "return 1 > 2 || true;", ["--list", "--edges", "--diff", "HEAD", "gate_tests"],
            ["--list", "--edges", "--sample", "2", "--seed", "3", "--diff", "HEAD", "gate_tests"])
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual(listed.stdout.splitlines(), [
            "gate.cpp:20  return 1 > 2 || true; -> return 2 > 2 || true;",
            "gate.cpp:20  return 1 > 2 || true; -> return 0 > 2 || true;",
            "gate.cpp:20  return 1 > 2 || true; -> return 1 >= 2 || true;",
            "gate.cpp:20  return 1 > 2 || true; -> return 1 <= 2 || true;",
            "gate.cpp:20  return 1 > 2 || true; -> return 1 > 3 || true;",
            "gate.cpp:20  return 1 > 2 || true; -> return 1 > 1 || true;",
            "gate.cpp:20  return 1 > 2 || true; -> return 1 > 4 || true;",
        ])
        self.assertIn("mutants: 7 of edge rules in 4 files", listed.stderr)
        self.assertEqual(len(sampled.stdout.splitlines()), 2)
        self.assertTrue(set(sampled.stdout.splitlines()) <= set(listed.stdout.splitlines()))

    def test_sample_picks_the_same_mutants_for_the_same_seed(self):
        everything = self.tool("--list", "gate.cpp", "gate_tests").stdout.splitlines()
        first = self.tool("--list", "--sample", "2", "--seed", "7", "gate.cpp", "gate_tests")
        again = self.tool("--list", "--sample", "2", "--seed", "7", "gate.cpp", "gate_tests")
        self.assertEqual(len(everything), 6)
        self.assertEqual(first.stdout, again.stdout)
        self.assertEqual(len(first.stdout.splitlines()), 2)
        self.assertTrue(set(first.stdout.splitlines()) <= set(everything))
        self.assertIn("--seed 7", first.stderr)


class MutantRun(FixtureCheckout):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.result = cls.tool("--timeout", "3", "gate.cpp", "gate_tests")

    def test_reports_each_mutant_and_the_score(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        lines = self.result.stdout.splitlines()
        self.assertEqual(lines[:-1], [
            "uncompilable  gate.cpp:9  "
            'return std::unexpected(std::string("one key < two keys")); -> return {};',
            "killed        gate.cpp:16  return first && second; -> return first || second;",
            "survived      gate.cpp:20  return false; -> return true;",
            "timeout       gate.cpp:25  walker.step(); -> ;",
            "uncompilable  gate.cpp:31  return first && second && third; -> return first || second && third;",
            "uncompilable  gate.cpp:31  return first && second && third; -> return first && second || third;",
        ])
        self.assertRegex(lines[-1], r"^score: 1/3 killed \(33%\): 1 survived, 1 timeout, 3 uncompilable not "
                                    r"counted; \d+\.\d s per mutant, \d+ s in all$")

    def test_mutants_are_made_in_the_scratch_tree_only_and_undone(self):
        fixture = self.read(FIXTURE, "gate.cpp")
        self.assertEqual(self.read(self.checkout, "gate.cpp"), fixture)
        self.assertEqual(self.read(self.tree, "gate.cpp"), fixture)
        status = subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"], cwd=self.checkout,
                                env=GIT_ENV, capture_output=True, text=True)
        self.assertEqual(status.stdout, "")


class MutantInterrupt(FixtureCheckout):
    def test_a_stopped_run_gives_the_file_back(self):
        # Only the step, whose mutant hangs, is changed since the commit.
        checkout_source = os.path.join(self.checkout, "gate.cpp")
        edited = self.read(checkout_source).replace("walker.step();", "walker.step(); // one step")
        with open(checkout_source, "w") as f:
            f.write(edited)
        mutated = "        ; // one step"
        process = subprocess.Popen([sys.executable, TOOL, "--cores", "1", "--timeout", "60", "--diff", "HEAD",
                                    "gate.cpp", "gate_tests.Gate$"], cwd=self.checkout, env=GIT_ENV,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 120
            source = os.path.join(self.tree, "gate.cpp")
            while time.monotonic() < deadline and process.poll() is None:
                if os.path.exists(source) and mutated in self.read(source).split("\n"):
                    break
                time.sleep(0.02)
            self.assertIsNone(process.poll(), "the run ended before its mutant")
            process.send_signal(signal.SIGTERM)
            _, errors = process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(process.returncode, 130, errors)
        self.assertEqual(self.read(source), edited)

    def test_an_interrupt_while_the_jobs_are_handed_out_stops_them(self):
        # A signal lands in the run just after a job went to its thread, before the run waits for it.
        log = os.path.join(self.checkout, "blocked.log")

        class BlockedSlot:
            inside = 0

            @contextlib.contextmanager
            def applied(self, mutant):
                self.inside += 1
                try:
                    yield
                finally:
                    self.inside -= 1

            def compile(self, readonly_cache):
                # A build that ends only when it is stopped.
                return mutants.run_logged([sys.executable, "-c", "import signal; signal.pause()"], log) == 0

            def test(self, tests, timeout):
                return "survived"

        slot = BlockedSlot()
        mutant = mutants.file_mutants("gate.cpp", "bool f() {\n    return true;\n}\n")[0]
        real_submit = concurrent.futures.ThreadPoolExecutor.submit

        def submit_then_interrupt(pool, *arguments):
            future = real_submit(pool, *arguments)
            raise KeyboardInterrupt

        outcome = []

        def consume():
            try:
                outcome.extend(mutants.run_mutants([mutant], [slot], "gate_tests", None))
            except KeyboardInterrupt:
                outcome.append("interrupted")

        self.addCleanup(mutants.stop_running)
        with mock.patch.object(concurrent.futures.ThreadPoolExecutor, "submit", submit_then_interrupt):
            consumer = threading.Thread(target=consume, daemon=True)
            consumer.start()
            # A bound on a broken run, not a timing: the job stops as soon as the interrupt is seen.
            consumer.join(60)
        self.assertEqual(outcome, ["interrupted"])
        self.assertEqual(slot.inside, 0, "the mutant is given back")
        self.assertEqual(mutants.running, set(), "nothing the job started runs on")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)

#!/usr/bin/env bash
# Checks that every program the test suite runs comes from a package that
# scripts/setup.sh installs by default, or from the base of every Debian 12
# root, so that `make test` on a fresh machine does not stop at the first
# program nobody installed. The programs are read from the scripts: the
# commands of the shell scripts (e2e_require and `for tool in` lists among
# them), the programs the Python drivers start through subprocess and what
# CMake's find_program looks for. Each needs a row in the table below; a
# program without one, or a row whose package setup.sh leaves out, fails the
# check with the package's name. Nothing is installed or run.
#   scripts/check-tools.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# program -> the package that brings it.
declare -A PACKAGE=(
    [cmake]=cmake [ctest]=cmake [cpack]=cmake [ninja]=ninja-build [git]=git
    [clang-format]=clang-format [clang-tidy]=clang-tidy [clang++]=clang [nm]=binutils
    [python3]=python3 [ip]=iproute2 [sysctl]=procps [ps]=procps [bc]=bc
    [Xvfb]=xvfb [xdotool]=xdotool [import]=imagemagick [trayer]=trayer
    [xwininfo]=x11-utils [xprop]=x11-utils [xev]=x11-utils [xmessage]=x11-utils [openbox]=openbox
    [dbus-daemon]=dbus-daemon [dbus-run-session]=dbus-daemon [dbus-launch]=dbus-x11 [gdbus]=libglib2.0-bin
    [at-spi-bus-launcher]=at-spi2-core [xclip]=xclip
    [weston]=weston [weston-screenshooter]=weston
    [desktop-file-validate]=desktop-file-utils [dpkg-deb]=dpkg
    [lintian]=lintian [appstreamcli]=appstream [man]=man-db [gzip]=gzip
    # Called by cpack's DEB generator, not by name in a script of ours.
    [file]=file [dpkg-shlibdeps]=dpkg-dev
    # The base system.
    [awk]=mawk [grep]=grep [sed]=sed [xargs]=findutils [unshare]=util-linux
    [basename]=coreutils [cat]=coreutils [chmod]=coreutils [cp]=coreutils
    [cut]=coreutils [date]=coreutils [dirname]=coreutils [env]=coreutils
    [head]=coreutils [id]=coreutils [ls]=coreutils [mkdir]=coreutils
    [mkfifo]=coreutils [mktemp]=coreutils [nproc]=coreutils [paste]=coreutils
    [readlink]=coreutils [rm]=coreutils [seq]=coreutils [sleep]=coreutils [sort]=coreutils
    [tail]=coreutils [timeout]=coreutils [tr]=coreutils [uname]=coreutils
    [bash]=bash [sh]=dash [cmp]=diffutils [diff]=diffutils [stat]=coreutils [iconv]=libc-bin
    # Asked for only where the suite runs without root, whose user brings it.
    [sudo]=sudo
)
# What every Debian 12 root holds (debootstrap --variant=minbase), git, which
# brought the tree, and sudo, which only a user without root needs and brings.
BASE=(bash coreutils dash diffutils dpkg findutils grep gzip libc-bin mawk sed util-linux git sudo)

mapfile -t wanted < <("$ROOT/scripts/setup.sh" --list)
declare -A provided=()
for p in "${wanted[@]}" "${BASE[@]}"; do provided[$p]=1; done

failures=0
for program in "${!PACKAGE[@]}"; do
    p=${PACKAGE[$program]}
    if [ -z "${provided[$p]-}" ]; then
        echo "check-tools: $program needs the package $p, which scripts/setup.sh does not install" >&2
        failures=$((failures + 1))
    fi
done

cd "$ROOT"
mapfile -t shell < <(git ls-files -- 'scripts/*.sh' 'tests/*.sh' |
    grep -v -x -e scripts/setup.sh -e scripts/fresh-check.sh -e 'tests/perf/.*')
mapfile -t python < <(git ls-files -- 'tests/*.py' | grep -v '^tests/perf/')
mapfile -t cmake < <(git ls-files -- CMakeLists.txt '*/CMakeLists.txt' '*.cmake')
count=0
while IFS=$'\t' read -r program where; do
    count=$((count + 1))
    if [ -z "${PACKAGE[$program]-}" ]; then
        echo "check-tools: $where runs $program, which has no row in scripts/check-tools.sh" >&2
        failures=$((failures + 1))
    fi
done < <(python3 - "${#shell[@]}" "${shell[@]}" "${python[@]}" -- "${cmake[@]}" <<'PY'
import ast, re, sys

KEYWORDS = set("if then else elif fi for while until do done case esac in select function time "
               "! { } [[ ]]".split())
BUILTINS = set("[ test echo printf cd pwd set shift local declare export source . trap exit return "
               "read mapfile readarray wait kill true false : eval let unset break continue shopt "
               "getopts umask ulimit type hash builtin command exec jobs disown typeset".split())
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=")


def unwrap(words):
    """The programs a command line runs, through env, timeout, sudo and the
    namespace prefixes; a word the script computes (None) ends the search."""
    out = []

    def past(skip, words):
        while words and (words[0] is None or skip(words[0])):
            words = words[1:]
        return words

    while words:
        w, *rest = words
        if w is None:
            # An array of a prefix such as "${HOME_ENV[@]}" is followed by settings.
            if rest and rest[0] and ASSIGNMENT.match(rest[0]):
                words = rest
                continue
            break
        if ASSIGNMENT.match(w) or w in KEYWORDS or w in ("until_true", "exec"):
            words = rest
        elif w in ("netns_exec", "netns_spawn", "on_display"):
            words = rest[1:]
        elif w == "command" and rest[:1] == ["-v"]:
            return out + rest[1:2]
        elif w == "env":
            out.append(w)
            words = past(lambda x: x.startswith("-") or ASSIGNMENT.match(x), rest)
        elif w == "sudo":
            out.append(w)
            words = [x for x in rest if not (x and x.startswith("-"))]
        elif w == "timeout":
            out.append(w)
            while rest and rest[0] and rest[0].startswith("-"):
                rest = rest[2:] if rest[0] in ("-s", "-k") else rest[1:]
            words = rest[1:]
        elif w == "ip" and rest[:2] == ["netns", "exec"]:
            out.append(w)
            words = rest[3:]
        else:
            return out + [w]
    return out


def shell_commands(text, line, out, emit=True):
    """Appends (line, words) for every simple command of a shell text; a word
    the shell computes (a $ expansion) is None."""
    words, word, computed, redirect, i, start = [], "", False, False, 0, line

    def close():
        nonlocal word, computed, redirect, start
        if word or computed:
            if not redirect:
                start = start if words else line
                words.append(None if computed else word)
            redirect = False
        word, computed = "", False

    def end():
        close()
        if words and emit:
            out.append((start, list(words)))
        words.clear()

    def group(j, opening, closing):
        """The index past the bracket that closes the one before j."""
        depth, quote = 1, None
        while j < len(text) and depth:
            c = text[j]
            if quote:
                quote = None if c == quote else quote
                j += 1 if c != "\\" else 2
                continue
            if c in "'\"":
                quote = c
            elif c == opening:
                depth += 1
            elif c == closing:
                depth -= 1
            j += 1
        return j

    while i < len(text):
        c = text[i]
        if c == "\\" and text[i + 1:i + 2] == "\n":
            i += 2
            line += 1
        elif c == "\\":
            word += text[i + 1:i + 2]
            i += 2
        elif c == "'":
            j = text.index("'", i + 1)
            word += text[i + 1:j]
            line += text.count("\n", i, j)
            i = j + 1
        elif c == '"':
            j = i + 1
            while text[j] != '"':
                if text.startswith("$(", j) and not text.startswith("$((", j):
                    k = group(j + 2, "(", ")")
                    shell_commands(text[j + 2:k - 1], line + text.count("\n", i, j), out)
                    computed, j = True, k
                else:
                    computed |= text[j] == "$"
                    j += 2 if text[j] == "\\" else 1
            word += text[i + 1:j]
            line += text.count("\n", i, j)
            i = j + 1
        elif text.startswith("$((", i) or (text.startswith("((", i) and not word):
            i = group(i + 3 if c == "$" else i + 2, "(", ")") + 1
            computed = True
        elif text.startswith("$(", i) or text.startswith("<(", i) or text.startswith(">(", i):
            j = group(i + 2, "(", ")")
            shell_commands(text[i + 2:j - 1], line, out)
            line += text.count("\n", i, j)
            computed, i = True, j
        elif text.startswith("${", i):
            i, computed = group(i + 2, "{", "}"), True
        elif c == "$":
            computed, i = True, i + 1
        elif c == "(" and word.endswith("="):
            # An array's elements are words, not commands.
            j = group(i + 1, "(", ")")
            shell_commands(text[i + 1:j - 1], line, out, emit=False)
            line += text.count("\n", i, j)
            computed, i = True, j
        elif c == "#" and not word and not computed:
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif c in "<>":
            if word.isdigit():
                word = ""
            close()
            while i < len(text) and text[i] in "<>&-":
                i += 1
            redirect = True
        elif c in ";&|()\n`":
            end()
            line += c == "\n"
            i += 1
        elif c in " \t":
            close()
            i += 1
        else:
            word += c
            i += 1
    end()


def without_heredocs(text):
    """The text with the bodies of here-documents blanked, lines kept."""
    lines, out, until = text.split("\n"), [], None
    for ln in lines:
        if until is not None:
            out.append("")
            until = None if ln.strip() == until else until
            continue
        out.append(ln)
        m = re.search(r"<<-?\s*['\"]?(\w+)['\"]?", ln.replace("<<<", ""))
        if m:
            until = m.group(1)
    return "\n".join(out)


def literal_argv(node, assigned):
    if isinstance(node, ast.BinOp) and isinstance(node.op, ast.Add):
        return literal_argv(node.left, assigned) + literal_argv(node.right, assigned)
    if isinstance(node, ast.Name) and node.id in assigned:
        return literal_argv(assigned[node.id], assigned)
    if isinstance(node, ast.List):
        return [e.value if isinstance(e, ast.Constant) and isinstance(e.value, str) else None
                for e in node.elts]
    return [None]


count, args = int(sys.argv[1]), sys.argv[2:]
shell, rest = args[:count], args[count:]
split = rest.index("--")
python, cmake = rest[:split], rest[split + 1:]
found = []
texts = {path: open(path, encoding="utf-8").read() for path in shell}
functions = {m for t in texts.values() for m in re.findall(r"^\s*([\w-]+)\s*\(\)", t, re.M)}
for path, text in texts.items():
    commands = []
    shell_commands(without_heredocs(text), 1, commands)
    for line, words in commands:
        if words[0] == "for":
            if words[1:3] == ["tool", "in"]:
                found += [(w, f"{path}:{line}") for w in words[3:] if w and w not in KEYWORDS]
            continue
        if words[0] == "e2e_require":
            found += [(w, f"{path}:{line}") for w in words[2:] if w]
            continue
        words = [w for w in words if w != "${as_root[@]}"]
        for w in unwrap(words):
            if w and "/" not in w and w not in BUILTINS | KEYWORDS | functions:
                found.append((w, f"{path}:{line}"))
for path in python:
    tree = ast.parse(open(path, encoding="utf-8").read())
    assigned = {t.id: n.value for n in ast.walk(tree) if isinstance(n, ast.Assign)
                for t in n.targets if isinstance(t, ast.Name)}
    for n in ast.walk(tree):
        if (isinstance(n, ast.Call) and isinstance(n.func, ast.Attribute) and n.args
                and isinstance(n.func.value, ast.Name) and n.func.value.id == "subprocess"):
            found += [(w, f"{path}:{n.lineno}") for w in unwrap(literal_argv(n.args[0], assigned)) if w]
for path in cmake:
    text = open(path, encoding="utf-8").read()
    for m in re.finditer(r"find_program\(\s*\w+\s+(?:NAMES\s+)?([\w.+-]+)", text):
        found.append((m.group(1), f"{path}:{text.count(chr(10), 0, m.start()) + 1}"))
for program, where in sorted(set(found)):
    print(f"{program}\t{where}")
PY
)
[ "$count" -gt 0 ] || { echo "check-tools: no programs found in the scripts" >&2; exit 1; }
if [ $failures -ne 0 ]; then
    echo "check-tools: $failures problem(s); add the package to scripts/setup.sh or the program to the table" >&2
    exit 1
fi
echo "check-tools: ${#PACKAGE[@]} programs, each from a package scripts/setup.sh installs or the base system"

#!/bin/sh
# Packs a build as a .deb and checks that the package holds the program, its
# manual, its shell completion scripts and the page, and declares exactly the shared
# libraries the program links.
# Usage: check_package.sh CPACK BUILD_DIR OUT_DIR
set -eu
cpack=$1
build=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
set -- "$out"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "expected one .deb in $out, found: $*"; exit 1; }
deb=$1

status=0
contents=$(dpkg-deb -c "$deb")
for path in '\./usr/bin/morlit' '\./usr/share/man/man1/morlit\.1(\.gz)?' \
  '\./usr/share/bash-completion/completions/morlit' '\./usr/share/zsh/vendor-completions/_morlit' \
  '\./usr/share/fish/vendor_completions\.d/morlit\.fish'; do
  if ! printf '%s\n' "$contents" | awk '{print $NF}' | grep -Eqx "$path"; then
    echo "missing from the package: $path"
    status=1
  fi
done
# The page, where the build made it: the very file the build left.
if [ -f "$build/web/morlit.html" ]; then
  if ! dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/morlit/morlit.html >"$out/page" 2>/dev/null ||
    ! cmp -s "$build/web/morlit.html" "$out/page"; then
    echo "./usr/share/morlit/morlit.html is missing from the package or not the page built"
    status=1
  fi
fi
if ! printf '%s\n' "$contents" | awk '$1 ~ /^-rwx/ && $NF == "./usr/bin/morlit"' | grep -q .; then
  echo "./usr/bin/morlit is not executable"
  status=1
fi
# Each completion script as the packaged program prints it: not stale.
for entry in bash:bash-completion/completions/morlit zsh:zsh/vendor-completions/_morlit \
  fish:fish/vendor_completions.d/morlit.fish; do
  shell=${entry%%:*}
  file=./usr/share/${entry#*:}
  if ! dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$file" >"$out/packaged" 2>/dev/null ||
    ! "$build/morlit" completion "$shell" | cmp -s - "$out/packaged"; then
    echo "$file is not what 'morlit completion $shell' prints"
    status=1
  fi
done

# The Debian packages of the shared libraries the packed program links: its
# NEEDED entries, found where the loader finds them. (usrmerge: dpkg knows a
# library under /lib or under /usr/lib.)
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/bin/morlit
linked=""
for so in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  # The loader itself, NEEDED by a program with the C++ runtime inside, is
  # listed by its path alone.
  path=$(ldd "$program" | awk -v so="$so" '$1 == so {print $3} $1 ~ ("/" so "$") {print $1}')
  [ -n "$path" ] || { echo "the loader does not find $so"; status=1; continue; }
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null ||
    dpkg -S "${path#/usr}" 2>/dev/null) || owner=""
  [ -n "$owner" ] || { echo "no Debian package holds $so ($path)"; status=1; continue; }
  linked="$linked ${owner%%:*}"
done
linked=$(printf '%s\n' $linked | sort -u | tr '\n' ' ')

depends=$(dpkg-deb -f "$deb" Depends)
declared=$(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (:].*//' | sort -u | tr '\n' ' ')
if [ "$declared" != "$linked" ]; then
  echo "declared dependencies: $declared; libraries the program links come from: $linked"
  status=1
fi
# What the program is meant to link: libcsv, libpng, zlib, ncursesw and the
# C++ runtime are linked into it (see CMakeLists.txt), so it starts on less
# than a bare C++ program does. A sanitizer build links the sanitizers'
# runtimes too, and the libgcc they need.
runtime=$(printf '%s\n' $linked | grep -Ev '^lib(asan|ubsan)[0-9]+$' | tr '\n' ' ')
case $linked in *libasan* | *libubsan*) runtime=$(printf '%s\n' $runtime | grep -v '^libgcc-s1$' | tr '\n' ' ') ;; esac
if [ "$runtime" != "libc6 " ]; then
  echo "the program links more or other than libc6: $linked"
  status=1
fi
[ "$status" -eq 0 ] || { printf '%s\n' "$contents"; exit 1; }
echo "$(basename "$deb"): morlit, its manual, its completions; Depends: $depends"

#!/bin/sh
# Packs a build as a .deb and checks that the package holds the program, its
# manual and its shell completion scripts and declares the libraries the
# program runs on.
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

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6 libtinfo6 libpng16-16 libcsv3; do
  if ! printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$lib"; then
    echo "not among the declared dependencies: $lib (Depends: $depends)"
    status=1
  fi
done
[ "$status" -eq 0 ] || { printf '%s\n' "$contents"; exit 1; }
echo "$(basename "$deb"): morlit, its manual, its completions; Depends: $depends"

# Sourced by ./test and ./run: the Debian packages the build needs, and a function that
# installs those that are missing (with apt-get, through sudo when not root). Its output goes
# to standard error and it reads nothing from standard input, so that a key script given to
# ./run on standard input reaches the program untouched.

# What a build of the programs and tools needs.
OV_BUILD_PACKAGES=(g++ cmake make pkg-config libsqlite3-dev libncurses-dev nlohmann-json3-dev)
# What the tests need besides.
OV_TEST_PACKAGES=(libgtest-dev tmux)

# ov_require_packages PACKAGE...
ov_require_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}" >&2
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" </dev/null >&2
}

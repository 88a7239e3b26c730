# Sourced by the build scripts: the compiler cache, where the machine has one, serves the objects
# that did not change since the last run of any of the builds, from any clone of the sources.
# Paths inside the clone are hashed relative to it and the build folder is not hashed, so a
# fresh clone elsewhere finds what an earlier one compiled.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  # The cache is keyed on the sources and the dependency list the compiler writes anyway, so a
  # file not in the cache is compiled once, not first run through the preprocessor to be looked up.
  export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
fi

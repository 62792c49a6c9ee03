# Installs the Debian packages the build needs, when any is missing.
# Sourced by scripts/test and scripts/run.

tav_packages=(
  cmake ninja-build g++ lld pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  kanjidic mecab-ipadic
  clang-14 libclang-rt-14-dev
  liblouis-data mecab-ipadic
  libminizip-dev zlib1g-dev
  libcurl4-openssl-dev libssl-dev libarchive-dev
  libanthy-dev anthy
  libsdl2-dev libsdl2-ttf-dev libpng-dev libx11-dev libxfixes-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  xvfb xauth xdotool x11-apps xclip shared-mime-info
  libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng
  libespeak-ng-dev espeak-ng-data
  open-jtalk open-jtalk-mecab-naist-jdic
  libbrlapi-dev brltty
  libcups2-dev cups-daemon cups-client libcairo2-dev poppler-utils
)

tav_install_deps() {
  local missing=()
  local p
  for p in "${tav_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Debian packages the build, the tests and the application need. Sourced by scripts/test and scripts/run.
TARVO_PACKAGES=(
  build-essential cmake pkg-config gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libsdl2-dev libxcb1-dev libpulse-dev libasound2-dev libcairo2-dev libpango1.0-dev libglib2.0-dev dbus-daemon kmod
  libyuv-dev libjpeg62-turbo-dev libturbojpeg0-dev libexif-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libx264-dev
  fonts-dejavu-core fonts-liberation2 fonts-ipafont-gothic
  libimage-exiftool-perl ffmpeg imagemagick libjpeg-turbo-progs xvfb xauth openbox xdotool x11-utils python3
  desktop-file-utils xdg-utils libglib2.0-bin tzdata strace
)

tarvo_install_packages() {
  local missing=()
  for p in "${TARVO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

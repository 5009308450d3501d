find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl2)
# The clipboard's X11 selection owner.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
# Only to keep the sound library under SDL from writing its own errors.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# GDBus talks to the machine's location service and sensor proxy.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(MEDIA REQUIRED IMPORTED_TARGET
  libjpeg libturbojpeg libexif cairo pangocairo pango
  libavformat libavcodec libavutil libswscale libswresample)

# Debian's libyuv has no pkg-config file.
find_library(YUV_LIBRARY yuv REQUIRED)
find_path(YUV_INCLUDE_DIR libyuv.h REQUIRED)
add_library(tarvo_yuv INTERFACE)
target_link_libraries(tarvo_yuv INTERFACE ${YUV_LIBRARY})
target_include_directories(tarvo_yuv INTERFACE ${YUV_INCLUDE_DIR})

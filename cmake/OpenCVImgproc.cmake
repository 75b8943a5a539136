# `pelorin_opencv`: OpenCV's core and image processing modules, the two the scan front
# end and the generator's scan style use (Debian's packages install no CMake package
# for a subset, so the headers and libraries are found directly). Included from every
# folder that needs it; the target is defined once.
if(NOT TARGET pelorin_opencv)
  find_path(PELORIN_OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
  find_library(PELORIN_OPENCV_CORE_LIBRARY opencv_core REQUIRED)
  find_library(PELORIN_OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
  add_library(pelorin_opencv INTERFACE IMPORTED GLOBAL)
  # OpenCV's headers warn under C++20; they are not ours to fix.
  target_include_directories(pelorin_opencv SYSTEM INTERFACE ${PELORIN_OPENCV_INCLUDE_DIR})
  target_link_libraries(pelorin_opencv INTERFACE ${PELORIN_OPENCV_CORE_LIBRARY} ${PELORIN_OPENCV_IMGPROC_LIBRARY})
endif()

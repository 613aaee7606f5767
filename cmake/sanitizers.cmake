# ASan + UBSan for the Debug test tree; leaks inside fontconfig, X11 and ALSA are suppressed (lsan.supp).
if(ZENTRIP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
set(ZENTRIP_LSAN_SUPP ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

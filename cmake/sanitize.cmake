if(VARO_SANITIZE)
  add_compile_options(-fsanitize=${VARO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VARO_SANITIZE})
endif()

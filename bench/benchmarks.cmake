# Start-up probes: the real program and a bare web view over the same embedded bundle, each
# printing the monotonic time of its first painted frame.
add_executable(korvane_paint_probe bench/startup/paint_probe_main.cpp host/app/app.cpp
  ${CMAKE_BINARY_DIR}/embedded_assets.cpp)
target_link_libraries(korvane_paint_probe PRIVATE korvane_linux)

add_executable(bare_webview bench/startup/bare_webview.cpp ${CMAKE_BINARY_DIR}/embedded_assets.cpp)
target_link_libraries(bare_webview PRIVATE korvane_linux)

add_executable(list_dir_bench bench/list_dir_bench.cpp)
target_link_libraries(list_dir_bench PRIVATE korvane_linux)

# The encrypted store: key derivation, saves and loads against argon2 and openssl speed.
add_executable(enc_bench bench/enc_bench.cpp)
target_link_libraries(enc_bench PRIVATE korvane_host)

# The plain store's load, lookup and file text against a key-sorted document.
add_executable(kv_store_bench bench/kv_store_bench.cpp)
target_link_libraries(kv_store_bench PRIVATE korvane_host)

# korvane-cloud under load: 32 kept-alive clients on loopback against the real binary.
if(TARGET korvane_cloud_lib)
  add_executable(cloud_load bench/cloud_load.cpp)
  target_link_libraries(cloud_load PRIVATE korvane_cloud_lib)
  add_dependencies(cloud_load korvane-cloud)
endif()

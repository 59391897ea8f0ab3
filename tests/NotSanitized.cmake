# The test programs that do not run in the sanitized build
# (TARVELON_SANITIZE), each with its reason; tarvelon_test() marks them
# disabled there, so ctest lists them as not run.
set(tarvelon_not_sanitized
)

# The modules, one folder under src/ each, bottom to top: each may include its own headers and
# those of the modules before it. The include check and the test that holds docs/architecture.md
# and the folders under src/ to it both read this one list.
set(modules core platform domain wire config api style views term dashboard cli commands)

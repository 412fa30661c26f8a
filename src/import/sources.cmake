# Sources of src/import: appended by this subsystem.

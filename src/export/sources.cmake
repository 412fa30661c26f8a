# Sources of src/export: appended by this subsystem.
